#include "app/TfrmMain.h"

#include "controls/ConnectHandler.h"
#include "controls/Cursors.h"
#include "controls/ShowMessage.h"
#include "controls/TColorDialog.h"
#include "controls/TColorGrid.h"
#include "controls/TGroupBox.h"
#include "controls/TImage.h"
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

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>

namespace kvarnet {

namespace {

// Outer bounds of the window, frame included, at its first showing.
constexpr QRect kWindowBounds(230, 122, 752, 562);
// Extent of the controls; the window scrolls when its client area is smaller.
constexpr QSize kClientExtent(737, 508);

const QString kNoUndoCaption = QStringLiteral("Отмена невозможна");
const QString kBlackRefused =
    QStringLiteral("Черный цвет используется только в качестве цвета границы!");

// The first of the families that is installed. The designed faces are rarely present, so each
// list goes on with faces of the same metrics that have Cyrillic letters.
QString InstalledFamily(const QStringList& candidates) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return candidates.front();
}

QFont PixelFont(const QString& family, int pixelSize, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A label that takes the size of its text, left and top fixed.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QPoint& at) {
    auto* label = Place(new QLabel(text, parent), name, QRect(at, QSize()));
    label->adjustSize();
    return label;
}

// Push buttons take the focus when clicked, so that a field left by the click has been
// clamped before the command reads it; Enter is handled by the window, not by a default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry, const QFont& font) {
    auto* button = Place(new QPushButton(text, parent), name, geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry) {
    auto* radio = Place(new QRadioButton(text, parent), name, geometry);
    radio->setFocusPolicy(Qt::StrongFocus);
    return radio;
}

// A group box holds the focus itself when the arrow keys move onto it; without a focus policy
// Qt would pass the focus on to one of its radio buttons.
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title,
                        const QRect& geometry) {
    auto* box = Place(new TGroupBox(title, parent), name, geometry);
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

TSpinEdit* MakeSpin(QWidget* parent, const char* name, const QRect& geometry, int minValue,
                    int maxValue, int value, const QString& hint) {
    auto* spin = Place(new TSpinEdit(parent), name, geometry);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetValue(value);
    spin->setToolTip(hint);
    return spin;
}

QAction* MakeAction(QObject* owner, const char* name, const QString& text,
                    const QKeySequence& shortcut = {}) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

// Connects a signal to a handler that is given the object which raised it.
template <typename Source, typename Signal>
void Wire(TfrmMain* form, Source* source, Signal signal, void (TfrmMain::*handler)(QObject*)) {
    ConnectHandler(source, signal, form, [form, source, handler] { (form->*handler)(source); });
}

// Connects a mouse signal to a handler that is given the object which raised it and the
// signal's arguments, under the event loop's error guard.
template <typename Source, typename... Signal, typename... Args>
void WireMouse(TfrmMain* form, Source* source, void (Source::*signal)(Signal...),
               void (TfrmMain::*handler)(QObject*, Args...)) {
    QObject::connect(source, signal, form, [form, source, handler](Args... args) {
        TApplication::RunHandler([&] { (form->*handler)(source, args...); });
    });
}

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool CanFocus(const QWidget* control, const QWidget* window) {
    return control->isEnabled() && control->isVisibleTo(window);
}

// Tells assistive technology what a press on the surface does in the selected mode.
void DescribeSurface(TfrmMain* form) {
    QString press;
    if (form->rbnBreakApart->isChecked())
        press = QStringLiteral("Нажатие разбивает сегмент дополнительной радиальной линией");
    else if (form->rbnDialog->isChecked())
        press = QStringLiteral("Нажатие заливает сегмент цветом, выбранным в диалоге выбора цвета");
    else
        press = QStringLiteral("Нажатие заливает сегмент текущим цветом основной палитры");
    form->imgDiagramm->setAccessibleDescription(press);
}

// F10 and a lone Alt, pressed and released with no other key or button between, open the first
// menu of the window's menu bar, which the arrow keys then go on from, as on other desktop
// programs. Watches the window's key events before any control gets them.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QMainWindow* window) : QObject(window), window_(window) {
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
        QObject::connect(f10, &QShortcut::activated, this, [this] { OpenMenuBar(); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (const auto* widget = qobject_cast<QWidget*>(watched);
                widget && widget->window() == window_) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() != Qt::Key_Alt)
                    altAlone_ = false;
                else if (!key->isAutoRepeat())
                    altAlone_ = !(key->modifiers() &
                                  (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier));
            }
            break;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && altAlone_ &&
                qobject_cast<QWidget*>(watched) &&
                static_cast<QWidget*>(watched)->window() == window_) {
                altAlone_ = false;
                OpenMenuBar();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
            altAlone_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void OpenMenuBar() {
        QMenuBar* bar = window_->menuBar();
        if (!window_->isActiveWindow() || QApplication::activePopupWidget() || !bar->isVisible())
            return;
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    }

    QMainWindow* window_;
    bool altAlone_ = false;
};

} // namespace

TfrmMain::TfrmMain() {
    setWindowTitle(QStringLiteral("Построитель диаграмм \"Кварнет\" v1.09"));
    setWindowIconText(windowTitle());
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    resize(kWindowBounds.size());
    move(kWindowBounds.topLeft());

    CreateControls();
    CreateActions();
    CreateMenus();
    WireEvents();
    SetUpKeyboard();
    FitFrame();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::SetInfoWindows(TfrmAbout* about, TfrmHelp* help) {
    frmAbout_ = about;
    frmHelp_ = help;
}

void TfrmMain::CreateControls() {
    const QString sans =
        InstalledFamily({"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    const QString serif =
        InstalledFamily({"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"});
    const QFont buttonFont = PixelFont(serif, 27);

    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    // A click on the window's background or on a control that takes no focus leaves the focus
    // where it was.
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(false);
    client_ = new QWidget;
    client_->setFixedSize(kClientExtent);
    client_->setFont(PixelFont(sans, 11));
    scroller_->setWidget(client_);
    setCentralWidget(scroller_);
    // The window scrolls only by its scroll bars and by the focus moving to a control out of
    // view; keys and wheel turns that no control takes do nothing.
    scroller_->installEventFilter(this);
    scroller_->viewport()->installEventFilter(this);

    imgDiagramm = Place(new TImage(client_), "imgDiagramm", {11, 8, 500, 500});
    imgDiagramm->setEnabled(false);
    imgDiagramm->setAccessibleName(QStringLiteral("Диаграмма"));

    lblPalette = Place(new QLabel(QStringLiteral("ОСНОВНАЯ ПАЛИТРА"), client_), "lblPalette",
                       {528, 5, 0, 0});
    lblPalette->setFont(PixelFont(sans, 16, true));
    lblPalette->setAlignment(Qt::AlignCenter);
    lblPalette->adjustSize();

    cgdColor = Place(new TColorGrid(client_), "cgdColor", {540, 27, 176, 48});
    // The title fits its text, which is narrower or wider in a substitute font, so it is
    // centred over the grid rather than kept at the designed left edge.
    lblPalette->move(cgdColor->geometry().center().x() + 1 - lblPalette->width() / 2,
                     lblPalette->y());
    lblPalette->setBuddy(cgdColor);

    gbxSelectColorSource =
        MakeGroupBox(client_, "gbxSelectColorSource",
                     QStringLiteral("Выбор режима заливки / разбиения"), {527, 83, 202, 81});
    rbnPalette = MakeRadio(gbxSelectColorSource, "rbnPalette",
                           QStringLiteral("   Основная   палитра"), {30, 17, 145, 17});
    rbnDialog = MakeRadio(gbxSelectColorSource, "rbnDialog",
                          QStringLiteral(" Диалог  выбора  цвета"), {30, 37, 145, 17});
    rbnBreakApart = MakeRadio(gbxSelectColorSource, "rbnBreakApart",
                              QStringLiteral("  Разбиение сегментов"), {30, 57, 145, 17});
    rbnPalette->setChecked(true);

    lblSectors =
        MakeLabel(client_, "lblSectors", QStringLiteral("Количество секторов:"), {530, 177});
    speRadial = MakeSpin(client_, "speRadial", {646, 173, 81, 22}, 2, 360, 2,
                         QStringLiteral("Введите количество лучей (секторов)"));
    lblSectors->setBuddy(speRadial);
    Label2 = MakeLabel(client_, "Label2", QStringLiteral("Количество окружностей:"), {530, 206});
    speCircles = MakeSpin(client_, "speCircles", {664, 202, 63, 22}, 1, 5, 5,
                          QStringLiteral("Введите количество окружностей"));
    Label2->setBuddy(speCircles);

    gbxFillStyle = MakeGroupBox(client_, "gbxFillStyle", QStringLiteral("Выбор типа заливки"),
                                {527, 227, 202, 40});
    rbnSolid = MakeRadio(gbxFillStyle, "rbnSolid", QString(), {15, 16, 17, 17});
    rbnSolid->setAccessibleName(QStringLiteral("Сплошная заливка"));
    shpSolid = Place(new TShape(TBrushStyle::bsSolid, gbxFillStyle), "shpSolid", {35, 17, 27, 14});
    rbnFDiagonal = MakeRadio(gbxFillStyle, "rbnFDiagonal", QString(), {82, 16, 17, 17});
    rbnFDiagonal->setAccessibleName(QStringLiteral("Штриховка линиями слева сверху вниз"));
    shpFDiagonal = Place(new TShape(TBrushStyle::bsFDiagonal, gbxFillStyle), "shpFDiagonal",
                         {100, 17, 27, 14});
    rbnBDiagonal = MakeRadio(gbxFillStyle, "rbnBDiagonal", QString(), {144, 16, 17, 17});
    rbnBDiagonal->setAccessibleName(QStringLiteral("Штриховка линиями слева снизу вверх"));
    shpBDiagonal = Place(new TShape(TBrushStyle::bsBDiagonal, gbxFillStyle), "shpBDiagonal",
                         {161, 17, 27, 14});
    rbnSolid->setChecked(true);

    gbxAlignCentralLine =
        MakeGroupBox(client_, "gbxAlignCentralLine",
                     QStringLiteral("Расположение центральной линии"), {527, 275, 202, 40});
    rbnHorizontal = MakeRadio(gbxAlignCentralLine, "rbnHorizontal", QStringLiteral("горизонталь"),
                              {12, 16, 90, 17});
    rbnVertical = MakeRadio(gbxAlignCentralLine, "rbnVertical", QStringLiteral("вертикаль"),
                            {111, 16, 79, 17});
    rbnHorizontal->setChecked(true);

    Label1 = MakeLabel(client_, "Label1", QStringLiteral("Толщина лучей, пикселей:"), {530, 325});
    speWidthRays = MakeSpin(client_, "speWidthRays", {672, 321, 55, 22}, 1, 50, 2,
                            QStringLiteral("Введите толщину лучей (в пикселях)"));
    Label1->setBuddy(speWidthRays);

    btnRun =
        MakeButton(client_, "btnRun", QStringLiteral("СОЗДАТЬ"), {520, 350, 217, 35}, buttonFont);
    btnOpen =
        MakeButton(client_, "btnOpen", QStringLiteral("ОТКРЫТЬ"), {520, 392, 217, 35}, buttonFont);
    btnUndo =
        MakeButton(client_, "btnUndo", QStringLiteral("ОТМЕНИТЬ"), {520, 433, 177, 35}, buttonFont);
    btnUndo->setEnabled(false);
    lblUndoCount = Place(new QLabel(client_), "lblUndoCount", {703, 440, 27, 21});
    lblUndoCount->setFont(PixelFont(serif, 19));
    lblUndoCount->setAlignment(Qt::AlignCenter);
    btnSave = MakeButton(client_, "btnSave", QStringLiteral("СОХРАНИТЬ"), {520, 473, 217, 35},
                         buttonFont);
    btnSave->setEnabled(false);

    dlgColor = new TColorDialog(this);
}

void TfrmMain::CreateActions() {
    N4 = MakeAction(this, "N4", QStringLiteral("Создать"), QKeySequence(Qt::CTRL | Qt::Key_N));
    N2 = MakeAction(this, "N2", QStringLiteral("&Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mniSave = MakeAction(this, "mniSave", QStringLiteral("&Сохранить..."),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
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
    if (!dlgOpen_) {
        dlgOpen_ = new TOpenPictureDialog(this);
        dlgOpen_->setObjectName(QStringLiteral("dlgOpen"));
    }
    return dlgOpen_;
}

TSavePictureDialog* TfrmMain::dlgSave() {
    if (!dlgSave_) {
        dlgSave_ = new TSavePictureDialog(this);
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
    Wire(this, cgdColor, &TColorGrid::Change, &TfrmMain::cgdColorChange);
    // A radio button is clicked when it becomes selected, by the mouse, the keyboard or the
    // program; a click on the selected one changes nothing and raises nothing.
    for (QRadioButton* radio : {rbnSolid, rbnFDiagonal, rbnBDiagonal, rbnHorizontal, rbnVertical})
        ConnectHandler(radio, &QRadioButton::toggled, this, [this, radio] {
            if (radio->isChecked())
                rbnSolidClick(radio);
        });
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
    DescribeSurface(this);
}

void TfrmMain::SetUpKeyboard() {
    windowControls_ = {speRadial,    cgdColor, gbxSelectColorSource, btnOpen, btnSave,
                       gbxFillStyle, btnUndo,  gbxAlignCentralLine,  btnRun,  speWidthRays,
                       speCircles};
    for (QWidget* control : windowControls_) {
        tabOrder_.append(control);
        if (qobject_cast<QGroupBox*>(control) || qobject_cast<QPushButton*>(control))
            control->installEventFilter(this);
        for (auto* radio : control->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
            tabOrder_.append(radio);
            radio->installEventFilter(this);
        }
    }
    // The first field is entered when the window first becomes active, neither by the mouse
    // nor from another field: its text is selected, so that typing replaces it.
    speRadial->setFocus();
    speRadial->Editor()->selectAll();
    new MenuKeys(this);
}

bool TfrmMain::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (!frameFitted_)
            FitFrame();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TfrmMain::FitFrame() {
    // The designed outer bounds hold a frame and menu bar of 15 × 54 pixels around the
    // controls. Where the window manager's frame and the menu bar take more, the window grows
    // by the difference, its top-left corner staying put, so that every control shows without
    // scroll bars at the first showing. The frame is known only once the window is on the
    // screen; until then the window is sized as if it had none, and a window that shows
    // without a frame is left at whatever size the user gives it.
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!frame.isNull())
        frameFitted_ = true;
    else if (isVisible())
        return;
    const QSize needed = kClientExtent + QSize(0, menuBar()->sizeHint().height());
    resize((kWindowBounds.size() - frame).expandedTo(needed));
}

bool TfrmMain::focusNextPrevChild(bool next) {
    QWidget* target = NextTabStop(focusWidget(), next);
    if (!target)
        return false;
    FocusControl(target, next);
    return true;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroller_ || watched == scroller_->viewport()) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        // Ignored, the key still goes on to the window, while the scroll area never sees it.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // A radio button reached by Tab, Shift+Tab or an arrow key is selected, and so
        // clicked, on the way in. The focus coming back to it (a menu or a message box closed,
        // the window activated again) selects nothing: the mode or style may have been chosen
        // otherwise meanwhile.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (auto* radio = qobject_cast<QRadioButton*>(watched);
            radio && byKeyboard && !radio->isChecked())
            radio->setChecked(true);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier)
        return false;
    const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
    if (IsArrowKey(key->key())) {
        QWidget* target = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(watched))
            target = NextRadio(radio, forward);
        else if (qobject_cast<QPushButton*>(watched) || qobject_cast<QGroupBox*>(watched))
            target = NextWindowControl(static_cast<QWidget*>(watched), forward);
        else
            return false;
        if (target)
            FocusControl(target, forward);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            button->click();
            return true;
        }
    }
    return false;
}

QWidget* TfrmMain::NextTabStop(QWidget* from, bool forward) const {
    const qsizetype count = tabOrder_.size();
    qsizetype start = -1;
    for (QWidget* widget = from; widget && start < 0 && widget != client_;
         widget = widget->parentWidget())
        start = tabOrder_.indexOf(widget);
    if (start < 0)
        start = forward ? count - 1 : 0;
    for (qsizetype step = 1; step <= count; ++step) {
        QWidget* candidate = tabOrder_[(start + (forward ? step : count - step)) % count];
        if (IsTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

QWidget* TfrmMain::NextWindowControl(QWidget* from, bool forward) const {
    const qsizetype count = windowControls_.size();
    const qsizetype start = windowControls_.indexOf(from);
    if (start < 0)
        return nullptr;
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* candidate = windowControls_[(start + (forward ? step : count - step)) % count];
        if (CanFocus(candidate, this))
            return candidate;
    }
    return nullptr;
}

QRadioButton* TfrmMain::NextRadio(QRadioButton* from, bool forward) const {
    const QList<QRadioButton*> group =
        from->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype count = group.size();
    const qsizetype start = group.indexOf(from);
    for (qsizetype step = 1; step < count; ++step) {
        QRadioButton* candidate = group[(start + (forward ? step : count - step)) % count];
        if (CanFocus(candidate, this))
            return candidate;
    }
    return nullptr;
}

bool TfrmMain::IsTabStop(QWidget* control) const {
    if (!CanFocus(control, this))
        return false;
    if (auto* radio = qobject_cast<QRadioButton*>(control))
        return radio->isChecked();
    return qobject_cast<QPushButton*>(control) || qobject_cast<TSpinEdit*>(control);
}

void TfrmMain::FocusControl(QWidget* control, bool forward) {
    control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scroller_->ensureWidgetVisible(control, 0, 0);
}

TCanvas& TfrmMain::Canvas() {
    return imgDiagramm->Picture().Canvas();
}

void TfrmMain::EnableSurfaceAndSave() {
    imgDiagramm->setEnabled(true);
    btnSave->setEnabled(true);
    mniSave->setEnabled(true);
}

void TfrmMain::btnRunClick(QObject* sender) {
    mniClearClick(sender);
    ResetUndoHistory();
    EnableSurfaceAndSave();
    Canvas().Brush.Color = clWhite;
    mniRestoreClick(sender);
}

void TfrmMain::mniRestoreClick(QObject* sender) {
    EnableSurfaceAndSave();
    diagram::DrawCircles(Canvas(), speCircles->Value());
    mniRestoreRaysClick(sender);
}

void TfrmMain::mniRestoreRaysClick(QObject*) {
    const auto orientation = rbnVertical->isChecked() ? diagram::Orientation::Vertical
                                                      : diagram::Orientation::Horizontal;
    diagram::RestoreRays(Canvas(), speRadial->Value(), speWidthRays->Value(), orientation);
}

void TfrmMain::mniClearClick(QObject*) {
    diagram::Clear(Canvas(), imgDiagramm->height());
}

void TfrmMain::ResetUndoHistory() {
    imlUndo.Clear();
    ShowUndoCount();
}

// The counter shows the number of snapshots, empty for none; the undo caption is built from
// the counter's text; the undo controls are enabled while there is a snapshot.
void TfrmMain::ShowUndoCount() {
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
    btnSave->setEnabled(true);
}

void TfrmMain::DropLastUndoSnapshot() {
    imlUndo.DropNewest();
    ShowUndoCount();
}

void TfrmMain::mniUndoClick(QObject*) {
    if (imlUndo.Empty())
        return;
    imgDiagramm->Picture().Install(imlUndo.TakeNewest());
    ShowUndoCount();
}

void TfrmMain::imgDiagrammMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x,
                                    int y) {
    PushUndoSnapshot();
    if (rbnBreakApart->isChecked()) {
        SplitSegment(x, y);
        return;
    }
    if (rbnPalette->isChecked()) {
        Canvas().Brush.Color = cgdColor->ForegroundColor();
    } else {
        if (!dlgColor->Execute()) {
            DropLastUndoSnapshot();
            return;
        }
        Canvas().Brush.Color = dlgColor->Color();
    }
    if (IsRefusedFillColor(imgDiagramm->Picture().Bitmap(), Canvas().Brush.Color)) {
        ShowMessage(kBlackRefused);
        DropLastUndoSnapshot();
        return;
    }
    TBrushStyle style = TBrushStyle::bsSolid;
    if (rbnFDiagonal->isChecked())
        style = TBrushStyle::bsFDiagonal;
    else if (rbnBDiagonal->isChecked())
        style = TBrushStyle::bsBDiagonal;
    FillSegment(Canvas(), x, y, style);
}

void TfrmMain::SplitSegment(int x, int y) {
    kvarnet::SplitSegment(Canvas(), imgDiagramm->height() / 2, speCircles->Value(), x, y);
}

void TfrmMain::imgDiagrammMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    if (rbnBreakApart->isChecked()) {
        imgDiagramm->setCursor(Qt::CrossCursor);
        return;
    }
    const qreal ratio = imgDiagramm->devicePixelRatioF();
    if (ratio != multiDragRatio_) {
        multiDrag_ = MultiDragCursor(ratio);
        multiDragRatio_ = ratio;
    }
    imgDiagramm->setCursor(multiDrag_);
}

void TfrmMain::cgdColorChange(QObject*) {
    rbnPalette->setChecked(true);
    const TColor color = cgdColor->ForegroundColor();
    for (TShape* swatch : {shpSolid, shpFDiagonal, shpBDiagonal})
        swatch->SetBrushColor(color);
}

void TfrmMain::rbnSolidClick(QObject*) {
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

// The picture is read whole before the surface is touched, so a file that fails leaves the
// surface as it was, an empty one included.
void TfrmMain::btnOpenClick(QObject*) {
    if (!dlgOpen()->Execute())
        return;
    TBitmap picture = ReadBmpFile(QFile::encodeName(dlgOpen()->FileName()).toStdString());
    imgDiagramm->Picture().Bitmap().Assign(std::move(picture));
    imgDiagramm->setEnabled(true);
}

// Before anything is drawn the surface holds no picture; the blank picture the first drawing
// would start from is saved then, and the surface stays as it is.
void TfrmMain::btnSaveClick(QObject*) {
    if (!dlgSave()->Execute())
        return;
    const std::string path = QFile::encodeName(dlgSave()->FileName()).toStdString();
    if (const TBitmap* picture = imgDiagramm->Picture().Current())
        SaveBmpFile(*picture, path);
    else
        SaveBmpFile(TBitmap(imgDiagramm->width(), imgDiagramm->height(), clWhite), path);
}

namespace {

// Shows a hidden information window. A window manager may give the window a minimise button of
// its own; a minimised window counts as visible but is out of sight, so it is restored. A
// window in sight is left alone: neither moved, nor raised, nor activated.
void ShowInfoWindow(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else if (!window->isVisible())
        window->show();
}

} // namespace

void TfrmMain::mnuHelpClick(QObject*) {
    ShowInfoWindow(frmHelp_);
}

void TfrmMain::mniAboutClick(QObject*) {
    ShowInfoWindow(frmAbout_);
}

} // namespace kvarnet
