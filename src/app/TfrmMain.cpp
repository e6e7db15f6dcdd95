// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TfrmMain.h"

#include "controls/Cursors.h"
#include "controls/KeyboardMovement.h"
#include "controls/LocalPath.h"
#include "controls/Look.h"
#include "controls/TColorDialog.h"
#include "controls/TColorGrid.h"
#include "controls/TGroupBox.h"
#include "controls/TImage.h"
#include "controls/TOpenPictureDialog.h"
#include "controls/TSavePictureDialog.h"
#include "controls/TShape.h"
#include "controls/TSpinEdit.h"
#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"
#include "editing/SegmentFill.h"
#include "editing/SegmentSplit.h"
#include "files/BmpFile.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/ConnectHandler.h"
#include "shell/ShowMessage.h"
#include "shell/Version.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace kvarnet {

namespace {

// Outer bounds of the window, frame included, at its first showing: a frame and menu bar of
// 15 × 54 pixels around the controls.
constexpr QRect kWindowBounds(230, 122, 752, 562);
// Extent of the controls; the window scrolls when its client area is smaller.
constexpr QSize kClientExtent(737, 508);

// Shared by CreateActions and ShowUndoCount, so the first caption and the empty-history caption
// are the same.
const QString kNoUndoCaption = QStringLiteral("Отмена невозможна");
// Shown when a press chooses a fill colour that IsRefusedFillColor rejects.
const QString kBlackRefused =
    QStringLiteral("Черный цвет используется только в качестве цвета границы!");

// Tells assistive technology what a press on the surface does in the selected mode.
void DescribeSurface(TfrmMain* form) {
    QString press;
    // Split mode is tested first, then dialog mode; palette mode is what remains.
    if (form->rbnBreakApart->isChecked())
        press = QStringLiteral("Нажатие разбивает сегмент дополнительной радиальной линией");
    else if (form->rbnDialog->isChecked())
        press = QStringLiteral("Нажатие заливает сегмент цветом, выбранным в диалоге выбора цвета");
    else
        press = QStringLiteral("Нажатие заливает сегмент текущим цветом основной палитры");
    form->imgDiagramm->setAccessibleDescription(press);
}

} // namespace

// WireEvents connects objects made by CreateControls and CreateActions, and SetUpKeyboard lists
// the controls, so the order of these calls matters.
TfrmMain::TfrmMain() : FixedLayoutWindow(kWindowBounds, kClientExtent) {
    setWindowTitle(QStringLiteral("Построитель диаграмм \"Кварнет\" v" KVARNET_VERSION));
    setWindowIconText(windowTitle());
    UseButtonFace(this);

    CreateControls();
    CreateActions();
    CreateMenus();
    WireEvents();
    SetUpKeyboard();
    FitFrame();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::SetInfoWindows(TfrmAbout* about, TfrmHelp* help) {
    // Either window may stay null; the help and about handlers then do nothing.
    frmAbout_ = about;
    frmHelp_ = help;
}

void TfrmMain::CreateControls() {
    const QString serif = SerifFamily();
    // The four command buttons share one serif font of size 27.
    const QFont buttonFont = PixelFont(serif, 27);
    QWidget* client = Client();
    // Controls without a font of their own inherit this one from the client area.
    client->setFont(WindowFont());
    // The parameter fields start at the values the blank diagram is built from by default.
    const diagram::Parameters start;

    // The surface stays disabled until Create, Restore or Open enables it.
    imgDiagramm = Place(new TImage(client), "imgDiagramm", {11, 8, 500, 500});
    imgDiagramm->setEnabled(false);
    imgDiagramm->setAccessibleName(QStringLiteral("Диаграмма"));

    lblPalette =
        Place(new QLabel(QStringLiteral("ОСНОВНАЯ ПАЛИТРА"), client), "lblPalette", {528, 5, 0, 0});
    lblPalette->setFont(PixelFont(SansFamily(), 16, true));
    lblPalette->setAlignment(Qt::AlignCenter);
    lblPalette->adjustSize();

    // 176 × 48 is exactly 8 cells of 22 by 2 cells of 24; the grid's centre x, 627, plus 1 gives
    // the middle of the title.
    cgdColor = Place(new TColorGrid(client), "cgdColor", {540, 27, 176, 48});
    // The title fits its text, which is narrower or wider in a substitute font, so it is
    // centred over the grid rather than kept at the designed left edge.
    lblPalette->move(cgdColor->geometry().center().x() + 1 - lblPalette->width() / 2,
                     lblPalette->y());
    lblPalette->setBuddy(cgdColor);

    // Each group box is the parent of its own radios, so a choice in one group leaves the other
    // groups alone.
    gbxSelectColorSource =
        MakeGroupBox(client, "gbxSelectColorSource",
                     QStringLiteral("Выбор режима заливки / разбиения"), {527, 83, 202, 81});
    rbnPalette = MakeRadio(gbxSelectColorSource, "rbnPalette",
                           QStringLiteral("   Основная   палитра"), {30, 17, 145, 17});
    rbnDialog = MakeRadio(gbxSelectColorSource, "rbnDialog",
                          QStringLiteral(" Диалог  выбора  цвета"), {30, 37, 145, 17});
    rbnBreakApart = MakeRadio(gbxSelectColorSource, "rbnBreakApart",
                              QStringLiteral("  Разбиение сегментов"), {30, 57, 145, 17});
    rbnPalette->setChecked(true);

    lblSectors =
        MakeLabel(client, "lblSectors", QStringLiteral("Количество секторов:"), {530, 177});
    // The sector count runs from 2 to 360, the circle count from 1 to 5 and the ray width from 1
    // to 50, each starting at the default diagram's value.
    speRadial = MakeSpin(client, "speRadial", {646, 173, 81, 22}, 2, 360, start.Sectors,
                         QStringLiteral("Введите количество лучей (секторов)"));
    lblSectors->setBuddy(speRadial);
    Label2 = MakeLabel(client, "Label2", QStringLiteral("Количество окружностей:"), {530, 206});
    speCircles = MakeSpin(client, "speCircles", {664, 202, 63, 22}, 1, 5, start.Circles,
                          QStringLiteral("Введите количество окружностей"));
    Label2->setBuddy(speCircles);

    gbxFillStyle = MakeGroupBox(client, "gbxFillStyle", QStringLiteral("Выбор типа заливки"),
                                {527, 227, 202, 40});
    // These radios have no text; the swatch beside each shows its style, and the accessible name
    // states it.
    rbnSolid = MakeRadio(gbxFillStyle, "rbnSolid", QString(), {15, 16, 17, 17});
    rbnSolid->setAccessibleName(TShape::StyleName(TBrushStyle::bsSolid));
    // Each swatch sits to the right of its radio inside the fill-style group.
    shpSolid = Place(new TShape(TBrushStyle::bsSolid, gbxFillStyle), "shpSolid", {35, 17, 27, 14});
    rbnFDiagonal = MakeRadio(gbxFillStyle, "rbnFDiagonal", QString(), {82, 16, 17, 17});
    rbnFDiagonal->setAccessibleName(TShape::StyleName(TBrushStyle::bsFDiagonal));
    shpFDiagonal = Place(new TShape(TBrushStyle::bsFDiagonal, gbxFillStyle), "shpFDiagonal",
                         {100, 17, 27, 14});
    rbnBDiagonal = MakeRadio(gbxFillStyle, "rbnBDiagonal", QString(), {144, 16, 17, 17});
    rbnBDiagonal->setAccessibleName(TShape::StyleName(TBrushStyle::bsBDiagonal));
    shpBDiagonal = Place(new TShape(TBrushStyle::bsBDiagonal, gbxFillStyle), "shpBDiagonal",
                         {161, 17, 27, 14});
    rbnSolid->setChecked(true);

    gbxAlignCentralLine =
        MakeGroupBox(client, "gbxAlignCentralLine",
                     QStringLiteral("Расположение центральной линии"), {527, 275, 202, 40});
    rbnHorizontal = MakeRadio(gbxAlignCentralLine, "rbnHorizontal", QStringLiteral("горизонталь"),
                              {12, 16, 90, 17});
    rbnVertical = MakeRadio(gbxAlignCentralLine, "rbnVertical", QStringLiteral("вертикаль"),
                            {111, 16, 79, 17});
    (start.Direction == diagram::Orientation::Horizontal ? rbnHorizontal : rbnVertical)
        ->setChecked(true);

    Label1 = MakeLabel(client, "Label1", QStringLiteral("Толщина лучей, пикселей:"), {530, 325});
    speWidthRays = MakeSpin(client, "speWidthRays", {672, 321, 55, 22}, 1, 50, start.RayWidth,
                            QStringLiteral("Введите толщину лучей (в пикселях)"));
    Label1->setBuddy(speWidthRays);

    btnRun =
        MakeButton(client, "btnRun", QStringLiteral("СОЗДАТЬ"), {520, 350, 217, 35}, buttonFont);
    btnOpen =
        MakeButton(client, "btnOpen", QStringLiteral("ОТКРЫТЬ"), {520, 392, 217, 35}, buttonFont);
    btnUndo =
        MakeButton(client, "btnUndo", QStringLiteral("ОТМЕНИТЬ"), {520, 433, 177, 35}, buttonFont);
    // Undo waits for the first snapshot, and Save for Create, Restore or a press on the surface.
    btnUndo->setEnabled(false);
    // Shows the snapshot count beside Undo, empty when there is none.
    lblUndoCount = Place(new QLabel(client), "lblUndoCount", {703, 440, 27, 21});
    lblUndoCount->setFont(PixelFont(serif, 19));
    lblUndoCount->setAlignment(Qt::AlignCenter);
    btnSave =
        MakeButton(client, "btnSave", QStringLiteral("СОХРАНИТЬ"), {520, 473, 217, 35}, buttonFont);
    btnSave->setEnabled(false);

    // Parented to the window, which deletes it along with itself.
    dlgColor = new TColorDialog(this);
}

void TfrmMain::CreateActions() {
    // Create runs btnRunClick like the button; Open and Save likewise share their buttons'
    // handlers.
    N4 = MakeAction(this, "N4", QStringLiteral("Создать"), QKeySequence(Qt::CTRL | Qt::Key_N));
    N2 = MakeAction(this, "N2", QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mniSave = MakeAction(this, "mniSave", QStringLiteral("&Сохранить..."),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    // Starts in the same state ShowUndoCount gives an empty history.
    mniUndo = MakeAction(this, "mniUndo", kNoUndoCaption, QKeySequence(Qt::CTRL | Qt::Key_Z));
    mniUndo->setEnabled(false);
    mniRestoreRays = MakeAction(this, "mniRestoreRays", QStringLiteral("Восстановить лучи"));
    mniRestore = MakeAction(this, "mniRestore", QStringLiteral("Восстановить диаграмму"));
    mniClear = MakeAction(this, "mniClear", QStringLiteral("Очистка"));
    mnuHelp = MakeAction(this, "mnuHelp", QStringLiteral("Справка"), QKeySequence(Qt::Key_F1));
    mniAbout = MakeAction(this, "mniAbout", QStringLiteral("О программе"));
}

void TfrmMain::CreateMenus() {
    // The menu belongs to the window on every desktop, so the client area is the same
    // everywhere.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    menuBar()->setNativeMenuBar(false);

    N1 = menuBar()->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->addAction(N4);
    N5 = AddSeparator(N1, "N5");
    N1->addAction(N2);
    N1->addAction(mniSave);

    N6 = menuBar()->addMenu(QStringLiteral("Правка"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->addAction(mniUndo);
    N11 = AddSeparator(N6, "N11");
    N6->addAction(mniRestoreRays);
    N6->addAction(mniRestore);
    N8 = AddSeparator(N6, "N8");
    N6->addAction(mniClear);

    N10 = menuBar()->addMenu(QStringLiteral("?"));
    N10->setObjectName(QStringLiteral("N10"));
    N10->addAction(mnuHelp);
    N10->addAction(mniAbout);
}

TOpenPictureDialog* TfrmMain::dlgOpen() {
    // Made once and kept, so each later Execute starts from the file chosen last.
    if (!dlgOpen_) {
        dlgOpen_ = new TOpenPictureDialog(ReadBmpFile, this);
        dlgOpen_->setObjectName(QStringLiteral("dlgOpen"));
    }
    return dlgOpen_;
}

TSavePictureDialog* TfrmMain::dlgSave() {
    if (!dlgSave_) {
        // Made once and kept, like the open dialog.
        dlgSave_ = new TSavePictureDialog(ReadBmpFile, this);
        dlgSave_->setObjectName(QStringLiteral("dlgSave"));
    }
    return dlgSave_;
}

void TfrmMain::WireEvents() {
    Wire(this, btnRun, &QPushButton::clicked, &TfrmMain::btnRunClick);
    Wire(this, N4, &QAction::triggered, &TfrmMain::btnRunClick);
    Wire(this, mniRestore, &QAction::triggered, &TfrmMain::mniRestoreClick);
    Wire(this, mniRestoreRays, &QAction::triggered, &TfrmMain::mniRestoreRaysClick);
    Wire(this, mniClear, &QAction::triggered, &TfrmMain::mniClearClick);
    Wire(this, mnuHelp, &QAction::triggered, &TfrmMain::mnuHelpClick);
    Wire(this, mniAbout, &QAction::triggered, &TfrmMain::mniAboutClick);
    Wire(this, btnUndo, &QPushButton::clicked, &TfrmMain::mniUndoClick);
    Wire(this, mniUndo, &QAction::triggered, &TfrmMain::mniUndoClick);
    // A new foreground cell puts the window into palette mode and recolours the swatches.
    Wire(this, cgdColor, &TColorGrid::Change, &TfrmMain::cgdColorChange);
    // A radio button is clicked when it becomes selected, by the mouse, the keyboard or the
    // program; a click on the selected one changes nothing and raises nothing.
    for (QRadioButton* radio : {rbnSolid, rbnFDiagonal, rbnBDiagonal, rbnHorizontal, rbnVertical})
        ConnectHandler(radio, &QRadioButton::toggled, this, [this, radio] {
            // toggled fires for the button losing the selection too; only the newly checked one
            // runs the handler.
            if (radio->isChecked())
                rbnSolidClick(radio);
        });
    // The fill-style group box's Click runs the same handler as its radios.
    Wire(this, static_cast<TGroupBox*>(gbxFillStyle), &TGroupBox::Click, &TfrmMain::rbnSolidClick);
    WireMouse(this, shpSolid, &TShape::MouseDown, &TfrmMain::shpSolidMouseDown);
    WireMouse(this, shpFDiagonal, &TShape::MouseDown, &TfrmMain::shpFDiagonalMouseDown);
    WireMouse(this, shpBDiagonal, &TShape::MouseDown, &TfrmMain::shpBDiagonalMouseDown);
    WireMouse(this, imgDiagramm, &TImage::MouseDown, &TfrmMain::imgDiagrammMouseDown);
    WireMouse(this, imgDiagramm, &TImage::MouseMove, &TfrmMain::imgDiagrammMouseMove);
    Wire(this, btnOpen, &QPushButton::clicked, &TfrmMain::btnOpenClick);
    Wire(this, N2, &QAction::triggered, &TfrmMain::btnOpenClick);
    Wire(this, btnSave, &QPushButton::clicked, &TfrmMain::btnSaveClick);
    Wire(this, mniSave, &QAction::triggered, &TfrmMain::btnSaveClick);
    for (QRadioButton* mode : {rbnPalette, rbnDialog, rbnBreakApart})
        connect(mode, &QRadioButton::toggled, this, [this] { DescribeSurface(this); });
    // Gives the surface its description for the starting palette mode.
    DescribeSurface(this);
}

void TfrmMain::SetUpKeyboard() {
    keyboard_ = new KeyboardMovement(this,
                                     {speRadial, cgdColor, gbxSelectColorSource, btnOpen, btnSave,
                                      gbxFillStyle, btnUndo, gbxAlignCentralLine, btnRun,
                                      speWidthRays, speCircles},
                                     Scroller());
    // The first field is entered when the window first becomes active, neither by the mouse
    // nor from another field: its text is selected, so that typing replaces it.
    speRadial->setFocus();
    speRadial->Editor()->selectAll();
}

bool TfrmMain::focusNextPrevChild(bool next) {
    // Tab and Backtab follow KeyboardMovement's order rather than the toolkit's chain of children;
    // its result is returned as the move's success.
    return keyboard_->FocusNextTabStop(focusWidget(), next);
}

TCanvas& TfrmMain::Canvas() {
    // Every drawing handler draws through this canvas of the surface's picture.
    return imgDiagramm->Picture().Canvas();
}

void TfrmMain::EnableSurfaceAndSave() {
    imgDiagramm->setEnabled(true);
    btnSave->setEnabled(true);
    mniSave->setEnabled(true);
}

void TfrmMain::btnRunClick(QObject* sender) {
    // Create clears, empties the history, enables the surface and Save, sets a white brush, then
    // draws the circles and rays through mniRestoreClick.
    mniClearClick(sender);
    ResetUndoHistory();
    EnableSurfaceAndSave();
    Canvas().Brush.Color = clWhite;
    mniRestoreClick(sender);
}

void TfrmMain::mniRestoreClick(QObject* sender) {
    // Restore enables the surface and Save itself, so it works before Create; it draws the circles
    // first, then the rays.
    EnableSurfaceAndSave();
    diagram::DrawCircles(Canvas(), speCircles->Value());
    mniRestoreRaysClick(sender);
}

void TfrmMain::mniRestoreRaysClick(QObject*) {
    // Horizontal unless the vertical button is checked.
    const auto orientation = rbnVertical->isChecked() ? diagram::Orientation::Vertical
                                                      : diagram::Orientation::Horizontal;
    diagram::RestoreRays(Canvas(), speRadial->Value(), speWidthRays->Value(), orientation);
}

void TfrmMain::mniClearClick(QObject*) {
    // Clear gets the surface height, 500 as placed in CreateControls.
    diagram::Clear(Canvas(), imgDiagramm->height());
}

void TfrmMain::ResetUndoHistory() {
    imlUndo.Clear();
    ShowUndoCount();
}

// The counter shows the number of snapshots, empty for none; the undo caption is built from
// the counter's text; the undo controls are enabled while there is a snapshot.
void TfrmMain::ShowUndoCount() {
    // With 3 snapshots the counter reads 3 and the undo caption carries the same 3; with none,
    // both go back to their start.
    const bool any = !imlUndo.Empty();
    if (any) {
        lblUndoCount->setText(QString::number(imlUndo.Count()));
        mniUndo->setText(QStringLiteral("Отмена ") + lblUndoCount->text() +
                         QStringLiteral(" действия"));
    } else {
        lblUndoCount->clear();
        mniUndo->setText(kNoUndoCaption);
    }
    mniUndo->setEnabled(any);
    btnUndo->setEnabled(any);
}

void TfrmMain::PushUndoSnapshot() {
    imlUndo.Push(imgDiagramm->Picture().Bitmap());
    ShowUndoCount();
    // A first press after Open enables Save, which btnOpenClick leaves as it was.
    btnSave->setEnabled(true);
}

void TfrmMain::DropLastUndoSnapshot() {
    // Used when a press is cancelled or refused, so the history holds only presses that went
    // ahead.
    imlUndo.DropNewest();
    ShowUndoCount();
}

void TfrmMain::mniUndoClick(QObject*) {
    // An empty history leaves the picture as it is.
    if (imlUndo.Empty())
        return;
    // The newest snapshot leaves the history and becomes the picture, so each undo steps back one
    // press.
    imgDiagramm->Picture().Install(imlUndo.TakeNewest());
    ShowUndoCount();
}

void TfrmMain::imgDiagrammMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x,
                                    int y) {
    // The snapshot comes before any mode check; a cancelled colour dialog or a refused colour
    // drops it again, while a split keeps it.
    PushUndoSnapshot();
    if (rbnBreakApart->isChecked()) {
        SplitSegment(x, y);
        return;
    }
    if (rbnPalette->isChecked()) {
        // Palette mode fills with the grid's foreground colour; dialog mode asks for a colour on
        // every press.
        Canvas().Brush.Color = cgdColor->ForegroundColor();
    } else {
        if (!dlgColor->Execute()) {
            DropLastUndoSnapshot();
            return;
        }
        Canvas().Brush.Color = dlgColor->Color();
    }
    // On refusal nothing is filled, and the history is as it was before the press.
    if (IsRefusedFillColor(imgDiagramm->Picture().Bitmap(), Canvas().Brush.Color)) {
        ShowMessage(kBlackRefused);
        DropLastUndoSnapshot();
        return;
    }
    // Solid unless one of the diagonal styles is selected.
    TBrushStyle style = TBrushStyle::bsSolid;
    if (rbnFDiagonal->isChecked())
        style = TBrushStyle::bsFDiagonal;
    else if (rbnBDiagonal->isChecked())
        style = TBrushStyle::bsBDiagonal;
    FillSegment(Canvas(), x, y, style);
}

void TfrmMain::SplitSegment(int x, int y) {
    // Passes half the surface height (250 for the 500-pixel surface) and the circle count along
    // with the press point.
    DrawSplitLine(Canvas(), imgDiagramm->height() / 2, speCircles->Value(), x, y);
}

void TfrmMain::imgDiagrammMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    // Split mode shows a cross pointer, and the other modes a multi-drag pointer built for the
    // screen's scale.
    if (rbnBreakApart->isChecked()) {
        imgDiagramm->setCursor(Qt::CrossCursor);
        return;
    }
    const qreal ratio = imgDiagramm->devicePixelRatioF();
    // multiDragRatio_ starts at 0, so the first move builds the pointer; after that it is rebuilt
    // only when the pixel ratio changes, as when the window moves to a 2× screen.
    if (ratio != multiDragRatio_) {
        multiDrag_ = MultiDragCursor(ratio);
        multiDragRatio_ = ratio;
    }
    imgDiagramm->setCursor(multiDrag_);
}

void TfrmMain::cgdColorChange(QObject*) {
    // Checking palette mode also refreshes the surface description through its toggled signal.
    rbnPalette->setChecked(true);
    const TColor color = cgdColor->ForegroundColor();
    // All three swatches show the new colour, each in its own style.
    for (TShape* swatch : {shpSolid, shpFDiagonal, shpBDiagonal})
        swatch->SetBrushColor(color);
}

void TfrmMain::rbnSolidClick(QObject*) {
    // Outside split mode a style or orientation choice changes nothing else.
    if (!rbnBreakApart->isChecked())
        return;
    // A radio button that gets the focus is selected on the way in; selecting it here as
    // well holds while the window is not active and the focus only noted.
    rbnPalette->setFocus(Qt::OtherFocusReason);
    rbnPalette->setChecked(true);
}

// A press on a swatch selects its style, which raises the style's click if it was not
// selected, and then runs the click handler itself.
void TfrmMain::SelectStyle(QRadioButton* style, QObject* sender) {
    style->setChecked(true);
    rbnSolidClick(sender);
}

void TfrmMain::shpSolidMouseDown(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                 int) {
    // Each swatch press selects its radio and, through SelectStyle, leaves split mode.
    SelectStyle(rbnSolid, sender);
}

void TfrmMain::shpFDiagonalMouseDown(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) {
    SelectStyle(rbnFDiagonal, sender);
}

void TfrmMain::shpBDiagonalMouseDown(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) {
    SelectStyle(rbnBDiagonal, sender);
}

// A file that fails leaves the surface as it was, an empty one included (LoadBmpFile).
void TfrmMain::btnOpenClick(QObject*) {
    // A cancelled dialog leaves the surface and the remembered file as they were.
    if (!dlgOpen()->Execute())
        return;
    // The surface is enabled after the load; Save follows only with the first press on it.
    LoadBmpFile(LocalPath(dlgOpen()->FileName()), imgDiagramm->Picture());
    imgDiagramm->setEnabled(true);
}

// Before anything is drawn the surface holds no picture; the blank picture the first drawing
// would start from is saved then, and the surface stays as it is.
void TfrmMain::btnSaveClick(QObject*) {
    if (!dlgSave()->Execute())
        return;
    const std::string path = LocalPath(dlgSave()->FileName());
    // Current is null until something has been drawn.
    if (const TBitmap* picture = imgDiagramm->Picture().Current())
        SaveBmpFile(*picture, path);
    else
        SaveBmpFile(imgDiagramm->Picture().Blank(), path);
}

void TfrmMain::mnuHelpClick(QObject*) {
    // Does nothing until SetInfoWindows has supplied the window.
    if (frmHelp_)
        frmHelp_->ShowUnobtrusively();
}

void TfrmMain::mniAboutClick(QObject*) {
    if (frmAbout_)
        frmAbout_->ShowUnobtrusively();
}

} // namespace kvarnet
