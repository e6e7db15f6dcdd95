// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TfrmMain.h"

#include "MainWindowFixture.h"
#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "controls/TShape.h"
#include "controls/TSpinEdit.h"
#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/MenuKeys.h"
#include "shell/Version.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <memory>

using namespace kvarnet;

namespace {

using diagram::Orientation;

// The picture the create command should leave for the given parameters.
TBitmap Expected(int circles, int sectors, int rayWidth,
                 Orientation orientation = Orientation::Horizontal) {
    // Draws the diagram for these parameters on a fresh TPicture through diagram::Create, the same
    // routine the form's create command is compared against, and returns a TBitmap built from its
    // current bitmap because the local picture is destroyed on return.
    TPicture picture;
    diagram::Create(picture.Canvas(), {circles, sectors, rayWidth, orientation});
    return TBitmap(*picture.Current());
}

// Scans the pixels row by row and stops at the first one that is not clWhite; a bitmap with zero
// width or height has no pixels and so counts as all white.
bool AllWhite(const TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.Pixel(x, y) != clWhite)
                return false;
        }
    }
    return true;
}

} // namespace

// Each test slot runs on its own window: init opens a new one through the fixture and cleanup
// destroys it, so nothing a slot changes on the form reaches the next slot.
class TfrmMainTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    // Runs once, before any init, so the key filter is in place for every window the slots open.
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void controlPlaces_data();
    void controlPlaces();
    void fonts_data();
    void fonts();
    void menus_data();
    void menus();
    void namesForControlsWithoutText();
    void scrollsWhenSmallerThanControls();

    void tabCycle_data();
    void tabCycle();
    void arrowKeys_data();
    void arrowKeys();
    void enterClicksFocusedButton_data();
    void enterClicksFocusedButton();

    void createReadsField_data();
    void createReadsField();
    void undoKeyInSpinField_data();
    void undoKeyInSpinField();
    void helpAndAboutShowTheirWindows();
    void minimisedInfoWindowIsRestoredByItsCommand_data();
    void minimisedInfoWindowIsRestoredByItsCommand();
    void f10AndLoneAltOpenTheMenuBar_data();
    void f10AndLoneAltOpenTheMenuBar();

    void createWithStartValues();
    void createWithOneCircleVertical();
    void clearFirstMakesWhiteBitmap();
    void restoreRaysAfterClearDrawsWhite();
    void restoreRaysFirstDrawsBlackRays();
    void restoreKeepsUndoHistory();

private:
    // Finds a widget by object name anywhere below the form and gives null when none has that
    // name, so the callers verify the result before using it where a missing control is possible.
    QWidget* Control(const QString& name) const { return form->findChild<QWidget*>(name); }
    QLineEdit* Editor(TSpinEdit* spin) const { return spin->Editor(); }
    const TBitmap& Picture() const { return *form->imgDiagramm->Picture().Current(); }
    void Type(TSpinEdit* spin, const QString& text);
};

void TfrmMainTest::initTestCase() {
    // As the program does where it starts.
    qApp->installEventFilter(new MenuKeys(qApp));
}

void TfrmMainTest::init() {
    QVERIFY(OpenWindow());
}

void TfrmMainTest::cleanup() {
    CloseWindow();
}

// The mouse focus reason and the select-all make the typed text replace the field's whole value.
// The final compare checks that typing alone does not clamp: "400" in speRadial still reads "400"
// here.
void TfrmMainTest::Type(TSpinEdit* spin, const QString& text) {
    spin->setFocus(Qt::MouseFocusReason);
    Editor(spin)->selectAll();
    QTest::keyClicks(Editor(spin), text);
    QCOMPARE(spin->Text(), text);
}

void TfrmMainTest::startState() {
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Построитель диаграмм \"Кварнет\" v" KVARNET_VERSION));
    QCOMPARE(form->frameGeometry(), QRect(230, 122, 752, 562));
    // The window opens with the focus in the sectors field and its value selected, so the first
    // digit typed replaces it.
    QCOMPARE(FocusedControl(), QStringLiteral("speRadial"));
    QCOMPARE(Editor(form->speRadial)->selectedText(), QStringLiteral("2"));
    QVERIFY(form->imgDiagramm->Picture().Empty());
    QVERIFY(!form->imgDiagramm->isEnabled());
    QVERIFY(!form->btnUndo->isEnabled());
    QVERIFY(!form->btnSave->isEnabled());
    QVERIFY(form->btnRun->isEnabled());
    QVERIFY(form->btnOpen->isEnabled());
    QVERIFY(form->mniSave->isEnabled());
    QVERIFY(!form->mniUndo->isEnabled());
    QCOMPARE(form->mniUndo->text(), QStringLiteral("Отмена невозможна"));
    QCOMPARE(form->lblUndoCount->text(), QString());
    QCOMPARE(form->speRadial->Text(), QStringLiteral("2"));
    QCOMPARE(form->speCircles->Text(), QStringLiteral("5"));
    QCOMPARE(form->speWidthRays->Text(), QStringLiteral("2"));
    QVERIFY(form->rbnPalette->isChecked());
    QVERIFY(form->rbnSolid->isChecked());
    QVERIFY(form->rbnHorizontal->isChecked());
    QCOMPARE(form->cgdColor->ForegroundIndex(), 0);
    for (TShape* swatch : {form->shpSolid, form->shpFDiagonal, form->shpBDiagonal})
        QCOMPARE(swatch->BrushColor(), clBlack);
    // No button is the default one, so Enter in a spin field triggers nothing;
    // enterClicksFocusedButton relies on this.
    QVERIFY(!form->btnRun->autoDefault() && !form->btnRun->isDefault());
    QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
}

void TfrmMainTest::controlPlaces_data() {
    // A width of -1 marks a label that takes the size of its text.
    QTest::addColumn<QString>("name");
    // Each geometry is relative to the control's parent, so the radio buttons and swatches inside
    // a group box have small coordinates, e.g. rbnPalette at (30, 17) inside gbxSelectColorSource.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, QRect geometry, const QString& text = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << text;
    };
    row("imgDiagramm", {11, 8, 500, 500});
    row("cgdColor", {540, 27, 176, 48});
    row("gbxSelectColorSource", {527, 83, 202, 81}, "Выбор режима заливки / разбиения");
    row("rbnPalette", {30, 17, 145, 17}, "   Основная   палитра");
    row("rbnDialog", {30, 37, 145, 17}, " Диалог  выбора  цвета");
    row("rbnBreakApart", {30, 57, 145, 17}, "  Разбиение сегментов");
    row("lblSectors", {530, 177, -1, 0}, "Количество секторов:");
    row("speRadial", {646, 173, 81, 22});
    row("Label2", {530, 206, -1, 0}, "Количество окружностей:");
    row("speCircles", {664, 202, 63, 22});
    row("gbxFillStyle", {527, 227, 202, 40}, "Выбор типа заливки");
    row("rbnSolid", {15, 16, 17, 17});
    row("shpSolid", {35, 17, 27, 14});
    row("rbnFDiagonal", {82, 16, 17, 17});
    row("shpFDiagonal", {100, 17, 27, 14});
    row("rbnBDiagonal", {144, 16, 17, 17});
    row("shpBDiagonal", {161, 17, 27, 14});
    row("gbxAlignCentralLine", {527, 275, 202, 40}, "Расположение центральной линии");
    row("rbnHorizontal", {12, 16, 90, 17}, "горизонталь");
    row("rbnVertical", {111, 16, 79, 17}, "вертикаль");
    row("Label1", {530, 325, -1, 0}, "Толщина лучей, пикселей:");
    row("speWidthRays", {672, 321, 55, 22});
    row("btnRun", {520, 350, 217, 35}, "СОЗДАТЬ");
    row("btnOpen", {520, 392, 217, 35}, "ОТКРЫТЬ");
    row("btnUndo", {520, 433, 177, 35}, "ОТМЕНИТЬ");
    row("lblUndoCount", {703, 440, 27, 21});
    row("btnSave", {520, 473, 217, 35}, "СОХРАНИТЬ");
}

void TfrmMainTest::controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QWidget* control = Control(name);
    QVERIFY(control);
    // For a self-sizing label only the position is fixed; its size must equal its own size hint,
    // so the test holds whatever font metrics the machine has.
    if (geometry.width() < 0) {
        QCOMPARE(control->pos(), geometry.topLeft());
        QCOMPARE(control->size(), control->sizeHint());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    // Spin fields, shapes and the image show no text, so shown stays empty for them and matches
    // the rows that give no text.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        shown = box->title();
    QCOMPARE(shown, text);
}

void TfrmMainTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("families");
    // QFontInfo reports the family actually used, which depends on the fonts installed, so any
    // name in the list passes; the size is compared in pixels.
    const QStringList sans{"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"};
    const QStringList serif{"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"};
    QTest::newRow("window") << "lblSectors" << 11 << false << sans;
    QTest::newRow("radio") << "rbnPalette" << 11 << false << sans;
    QTest::newRow("spin field") << "speCircles" << 11 << false << sans;
    QTest::newRow("palette title") << "lblPalette" << 16 << true << sans;
    QTest::newRow("button") << "btnSave" << 27 << false << serif;
    QTest::newRow("undo counter") << "lblUndoCount" << 19 << false << serif;
}

void TfrmMainTest::fonts() {
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QStringList, families);
    // QFontInfo describes the font the system resolved, not the one requested, so the size and
    // weight checked are those really drawn.
    const QFontInfo font(Control(name)->font());
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QVERIFY2(families.contains(font.family()), qPrintable(font.family()));
}

void TfrmMainTest::menus_data() {
    // The menu bar item by item; a separator has an empty caption.
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    const auto row = [](int menu, const char* name, const QString& caption,
                        const QKeySequence& shortcut = {}, bool enabled = true) {
        QTest::newRow(name) << menu << QString::fromLatin1(name) << caption << shortcut << enabled;
    };
    row(0, "N4", "Создать", QKeySequence("Ctrl+N"));
    row(0, "N5", "");
    row(0, "N2", "&Открыть...", QKeySequence("Ctrl+O"));
    row(0, "mniSave", "&Сохранить...", QKeySequence("Ctrl+S"));
    row(1, "mniUndo", "Отмена невозможна", QKeySequence("Ctrl+Z"), false);
    row(1, "N11", "");
    row(1, "mniRestoreRays", "Восстановить лучи");
    row(1, "mniRestore", "Восстановить диаграмму");
    row(1, "N8", "");
    row(1, "mniClear", "Очистка");
    row(2, "mnuHelp", "Справка", QKeySequence("F1"));
    row(2, "mniAbout", "О программе");
}

void TfrmMainTest::menus() {
    QFETCH(int, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);

    // The three titles and their captions are checked on every row, before the row's own item.
    const QList<QAction*> titles = form->menuBar()->actions();
    QCOMPARE(titles.size(), 3);
    QStringList titleTexts;
    for (QAction* title : titles)
        titleTexts << title->text();
    QCOMPARE(titleTexts, (QStringList{"Файл", "Правка", "?"}));

    // The row's menu index picks the title; the item must be among that menu's actions, and is
    // then found by name anywhere below the form to check its caption, shortcut and state.
    QMenu* items = titles[menu]->menu();
    QStringList names;
    for (QAction* item : items->actions())
        names << item->objectName();
    QVERIFY2(names.contains(name), qPrintable(names.join(' ')));
    auto* item = form->findChild<QAction*>(name);
    // A separator is an action with empty text, so an empty caption in a row both marks a
    // separator and is compared as its text.
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isEnabled(), enabled);
}

// Radio buttons next to swatches and the image show no text, so each needs an accessible name; the
// two unlabelled spin fields must get different tooltips.
void TfrmMainTest::namesForControlsWithoutText() {
    for (QWidget* control : std::initializer_list<QWidget*>{form->rbnSolid, form->rbnFDiagonal,
                                                            form->rbnBDiagonal, form->imgDiagramm})
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    QCOMPARE(form->speRadial->toolTip(), QStringLiteral("Введите количество лучей (секторов)"));
    QVERIFY(!form->speCircles->toolTip().isEmpty());
    QVERIFY(!form->speWidthRays->toolTip().isEmpty());
    QVERIFY(form->speCircles->toolTip() != form->speWidthRays->toolTip());
}

// Shrinking the window below its controls must not move or resize them: the central scroll area
// shows both scroll bars instead.
void TfrmMainTest::scrollsWhenSmallerThanControls() {
    auto* scroller = qobject_cast<QScrollArea*>(form->centralWidget());
    QVERIFY(scroller);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
    const QPoint before = form->btnSave->pos();
    form->resize(400, 300);
    // QTRY because the scroll bars appear only after the resize has been processed by the event
    // loop.
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
    QVERIFY(scroller->verticalScrollBar()->isVisible());
    QCOMPARE(form->btnSave->pos(), before);
    QCOMPARE(form->btnSave->size(), QSize(217, 35));

    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    // btnSave is 217 by 35, so (216, 34) is its bottom-right pixel; scrolled to both maxima, that
    // pixel must fall inside the viewport, i.e. the scrolled range reaches the last control.
    const QPoint shown = form->btnSave->mapTo(scroller->viewport(), QPoint(216, 34));
    QVERIFY(scroller->viewport()->rect().contains(shown));
}

// Each row lists the Tab stops in order from the start focus; disabled buttons are not stops, and
// only the checked radio button of each group is one.
void TfrmMainTest::tabCycle_data() {
    QTest::addColumn<QStringList>("enable");
    QTest::addColumn<QStringList>("select");
    QTest::addColumn<QStringList>("stops");
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("start") << QStringList{} << QStringList{} << QStringList{"speRadial", "rbnPalette", "btnOpen", "rbnSolid", "rbnHorizontal", "btnRun", "speWidthRays", "speCircles"};
    QTest::newRow("buttons enabled") << QStringList{"btnSave", "btnUndo"} << QStringList{} << QStringList{"speRadial", "rbnPalette", "btnOpen", "btnSave", "rbnSolid", "btnUndo", "rbnHorizontal", "btnRun", "speWidthRays", "speCircles"};
    QTest::newRow("other radio buttons selected") << QStringList{"btnSave"} << QStringList{"rbnBDiagonal", "rbnVertical", "rbnBreakApart"} << QStringList{"speRadial", "rbnBreakApart", "btnOpen", "btnSave", "rbnBDiagonal", "rbnVertical", "btnRun", "speWidthRays", "speCircles"};
    // clang-format on
}

// After enabling and checking the row's controls, stops.size() Tabs must pass every stop once and
// come back to the first, e.g. eight stops at the start give nine entries ending at speRadial
// again.
void TfrmMainTest::tabCycle() {
    QFETCH(QStringList, enable);
    QFETCH(QStringList, select);
    QFETCH(QStringList, stops);
    for (const QString& name : enable)
        Control(name)->setEnabled(true);
    for (const QString& name : select)
        qobject_cast<QRadioButton*>(Control(name))->setChecked(true);
    QCOMPARE(FocusedControl(), stops.front());

    QStringList forward{FocusedControl()};
    for (qsizetype i = 0; i < stops.size(); ++i) {
        PressKey(Qt::Key_Tab);
        forward << FocusedControl();
    }
    QCOMPARE(forward, stops + QStringList{stops.front()});

    // Backtab entries are prepended, so the list equals the forward one only when Shift+Tab visits
    // the stops in exactly reverse order.
    QStringList backward{FocusedControl()};
    for (qsizetype i = 0; i < stops.size(); ++i) {
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(FocusedControl());
    }
    QCOMPARE(backward, stops + QStringList{stops.front()});
    // Tabbing through the groups must leave the chosen radio buttons checked.
    for (const QString& name : select)
        QVERIFY(qobject_cast<QRadioButton*>(Control(name))->isChecked());
}

// Radio rows move inside their group and wrap at both ends; the other rows move the focus between
// neighbouring controls, onto group boxes, the palette grid or a spin field, and skip btnSave,
// which is disabled at the start.
void TfrmMainTest::arrowKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("focused");
    const int left = Qt::Key_Left, right = Qt::Key_Right, up = Qt::Key_Up, down = Qt::Key_Down;
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("radio down") << "rbnPalette" << QList<int>{down} << "rbnDialog";
    QTest::newRow("radio right twice") << "rbnPalette" << QList<int>{right, right} << "rbnBreakApart";
    QTest::newRow("radio up wraps") << "rbnPalette" << QList<int>{up} << "rbnBreakApart";
    QTest::newRow("radio down wraps") << "rbnPalette" << QList<int>{down, down, down} << "rbnPalette";
    QTest::newRow("style radio left wraps") << "rbnSolid" << QList<int>{left} << "rbnBDiagonal";
    QTest::newRow("orientation radio") << "rbnHorizontal" << QList<int>{right} << "rbnVertical";
    QTest::newRow("button onto group box") << "btnOpen" << QList<int>{left} << "gbxSelectColorSource";
    QTest::newRow("button onto palette grid") << "btnOpen" << QList<int>{left, up} << "cgdColor";
    QTest::newRow("disabled button passed over") << "btnOpen" << QList<int>{right} << "gbxFillStyle";
    QTest::newRow("group box onward") << "btnOpen" << QList<int>{right, down} << "gbxAlignCentralLine";
    QTest::newRow("button onto spin field") << "btnRun" << QList<int>{down} << "speWidthRays";
    // clang-format on
}

// Arrow keys are sent to whatever holds the focus, starting from the row's control.
void TfrmMainTest::arrowKeys() {
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, focused);
    Control(start)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusedControl(), start);
    for (int key : keys)
        PressKey(key);
    QCOMPARE(FocusedControl(), focused);
    // Moving onto a radio button must also select it and clear the others in its group; a target
    // that is no radio button is checked for focus only.
    if (auto* radio = qobject_cast<QRadioButton*>(Control(focused))) {
        QVERIFY(radio->isChecked());
        for (auto* sibling : radio->parentWidget()->findChildren<QRadioButton*>())
            QCOMPARE(sibling->isChecked(), sibling == radio);
    }
}

void TfrmMainTest::enterClicksFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Keypad Enter carries the keypad modifier, so both the main Return key and the keypad key are
// covered.
void TfrmMainTest::enterClicksFocusedButton() {
    QFETCH(int, key);
    form->btnRun->setFocus(Qt::TabFocusReason);
    PressKey(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(form->imgDiagramm->isEnabled());
    // The start values give 5 circles, 2 sectors and ray width 2, which is the picture pressing
    // the focused create button must leave.
    QVERIFY(SamePixels(Picture(), Expected(5, 2, 2)));

    // Enter in a spin field is no command: no button is the default one.
    form->speRadial->setFocus(Qt::TabFocusReason);
    // Clearing first leaves an all-white picture, so any line drawn by a create run through Enter
    // would make AllWhite fail.
    form->mniClearClick(nullptr);
    PressKey(key);
    QVERIFY(AllWhite(Picture()));
}

namespace {

// How "Create" is run after typing into a field: Ctrl+N leaves the focus, and so the text as
// typed, in the field; a click on the button takes the focus, which clamps the field first.
enum class RunBy { Shortcut, Button };

// Converts the C strings to QString and appends the values in the column order
// createReadsField_data declares.
void AddCreateRow(const char* name, RunBy by, const char* field, const char* typed,
                  const char* shown, int circles, int sectors, int rayWidth) {
    QTest::newRow(name) << by << QString::fromLatin1(field) << QString::fromLatin1(typed)
                        << QString::fromLatin1(shown) << circles << sectors << rayWidth;
}

} // namespace

// The clamped values show the ranges: sectors up to 360, circles from 1, ray width up to 50. "003"
// is read as 3 either way and, being in range, is left as typed after the click.
void TfrmMainTest::createReadsField_data() {
    QTest::addColumn<RunBy>("by");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("sectors");
    QTest::addColumn<int>("rayWidth");
    const RunBy key = RunBy::Shortcut;
    const RunBy click = RunBy::Button;
    AddCreateRow("Ctrl+N, sectors above range", key, "speRadial", "400", "400", 5, 400, 2);
    AddCreateRow("Ctrl+N, sectors", key, "speRadial", "6", "6", 5, 6, 2);
    AddCreateRow("Ctrl+N, circles above range", key, "speCircles", "7", "7", 7, 2, 2);
    AddCreateRow("Ctrl+N, circles with leading zeros", key, "speCircles", "003", "003", 3, 2, 2);
    AddCreateRow("Ctrl+N, ray width", key, "speWidthRays", "9", "9", 5, 2, 9);
    AddCreateRow("button, sectors above range", click, "speRadial", "400", "360", 5, 360, 2);
    AddCreateRow("button, circles below range", click, "speCircles", "0", "1", 1, 2, 2);
    AddCreateRow("button, ray width above range", click, "speWidthRays", "99", "50", 5, 2, 50);
    AddCreateRow("button, in range as typed", click, "speCircles", "003", "003", 3, 2, 2);
}

// The shortcut reads a field as typed, out of range included; the button reads it clamped.
void TfrmMainTest::createReadsField() {
    QFETCH(RunBy, by);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, circles);
    QFETCH(int, sectors);
    QFETCH(int, rayWidth);
    // The row names a spin field, so the cast gives the TSpinEdit whose text is typed and later
    // compared.
    auto* spin = qobject_cast<TSpinEdit*>(Control(field));
    Type(spin, typed);
    // Ctrl+N must leave the focus in the field, while the click must move it to btnRun; this focus
    // change is what clamps the field before create reads it.
    if (by == RunBy::Shortcut) {
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FocusedControl(), field);
    } else {
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
        QCOMPARE(FocusedControl(), QStringLiteral("btnRun"));
    }
    QCOMPARE(spin->Text(), shown);
    QVERIFY(form->imgDiagramm->isEnabled());
    QVERIFY(form->btnSave->isEnabled());
    QVERIFY(SamePixels(Picture(), Expected(circles, sectors, rayWidth)));
    // For the 400-sector row the picture must also differ from 360 sectors, proving the unclamped
    // value was drawn.
    if (sectors == 400)
        QVERIFY(!SamePixels(Picture(), Expected(5, 360, 2)));
}

void TfrmMainTest::undoKeyInSpinField_data() {
    QTest::addColumn<bool>("undoEnabled");
    QTest::newRow("undo disabled") << false;
    QTest::newRow("undo enabled") << true;
}

// Ctrl+Z in a spin field fires the undo action only when it is enabled. Either way the field keeps
// "3", so its own undo does not take the key, and no picture is created.
void TfrmMainTest::undoKeyInSpinField() {
    QFETCH(bool, undoEnabled);
    // The action is enabled by hand, without any history, just to see whether the key reaches it.
    form->mniUndo->setEnabled(undoEnabled);
    QSignalSpy undo(form->mniUndo, &QAction::triggered);
    Type(form->speCircles, "3");
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undo.size(), undoEnabled ? 1 : 0);
    QCOMPARE(form->speCircles->Text(), QStringLiteral("3"));
    QVERIFY(form->imgDiagramm->Picture().Empty());
}

// The form is given these local windows; F1 must show only the help window, and the About item the
// about window.
void TfrmMainTest::helpAndAboutShowTheirWindows() {
    TfrmAbout about;
    TfrmHelp help;
    form->SetInfoWindows(&about, &help);
    PressKey(Qt::Key_F1);
    QVERIFY(help.isVisible());
    QVERIFY(!about.isVisible());
    form->mniAbout->trigger();
    QVERIFY(about.isVisible());
}

// A window manager may minimise an information window by a button of its own; the command
// brings it back.
void TfrmMainTest::minimisedInfoWindowIsRestoredByItsCommand_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command");
    // One row a line; the formatter would break a row between two strings.
    // clang-format off
    QTest::newRow("Help by F1") << "frmHelp" << "F1";
    QTest::newRow("Help by the menu") << "frmHelp" << "menu";
    QTest::newRow("About by the menu") << "frmAbout" << "menu";
    // clang-format on
}

// The row chooses the window and the command that shows it; run repeats that command identically
// before and after minimising.
void TfrmMainTest::minimisedInfoWindowIsRestoredByItsCommand() {
    QFETCH(QString, window);
    QFETCH(QString, command);
    TfrmAbout about;
    TfrmHelp help;
    form->SetInfoWindows(&about, &help);
    QWidget* info = window == "frmHelp" ? static_cast<QWidget*>(&help) : &about;
    QAction* item = window == "frmHelp" ? form->mnuHelp : form->mniAbout;
    const auto run = [&] {
        if (command == "F1")
            PressKey(Qt::Key_F1);
        else
            item->trigger();
    };
    run();
    QVERIFY(QTest::qWaitForWindowExposed(info));
    info->move(60, 40);
    // The position is read back after the move, so the check uses whatever place the window
    // manager applied.
    const QPoint place = info->pos();
    info->showMinimized();
    QTRY_VERIFY(info->isMinimized());
    // The main window is activated again so the second command, F1 above all, is delivered to it
    // and not to the minimised window.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    run();
    QTRY_VERIFY(!info->isMinimized());
    QVERIFY(info->isVisible());
    // Restoring must bring the window back at its earlier place, not reopen it elsewhere.
    QCOMPARE(info->pos(), place);
}

// F10 and a lone Alt open the first menu for the keyboard; a key pressed with Alt does not.
// Closed again, the menu gives the focus back, and the next digit goes into the field.
void TfrmMainTest::f10AndLoneAltOpenTheMenuBar_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("opens");
    QTest::newRow("F10") << "F10" << true;
    QTest::newRow("lone Alt") << "Alt" << true;
    QTest::newRow("Alt held over a digit") << "Alt+5" << false;
    QTest::newRow("Alt with Shift") << "Shift+Alt" << false;
}

void TfrmMainTest::f10AndLoneAltOpenTheMenuBar() {
    QFETCH(QString, keys);
    QFETCH(bool, opens);
    // The line edit inside speRadial holds the focus when the window opens; its value is selected
    // so a later digit replaces it.
    QLineEdit* field = Editor(form->speRadial);
    QCOMPARE(QApplication::focusWidget(), field);
    field->selectAll();
    // Each row is sent key event by key event: a lone Alt is a press and release with nothing
    // between, Alt+5 has a digit between them, and Shift+Alt has Shift held around the Alt.
    if (keys == "F10") {
        QTest::keyClick(field, Qt::Key_F10);
    } else if (keys == "Alt") {
        QTest::keyPress(field, Qt::Key_Alt);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::AltModifier);
    } else if (keys == "Alt+5") {
        QTest::keyPress(field, Qt::Key_Alt);
        QTest::keyClick(field, '5', Qt::AltModifier);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::AltModifier);
    } else {
        QTest::keyPress(field, Qt::Key_Shift);
        QTest::keyPress(field, Qt::Key_Alt, Qt::ShiftModifier);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
        QTest::keyRelease(field, Qt::Key_Shift, Qt::ShiftModifier);
    }
    // The text must still be "2", so no key of the sequence, the digit under Alt included, was
    // typed into the field.
    QCOMPARE(form->speRadial->Text(), QStringLiteral("2"));
    if (opens) {
        // The compared popup must become the active popup and be visible; Escape then closes it.
        QTRY_COMPARE(QApplication::activePopupWidget(), form->N1);
        QVERIFY(form->N1->isVisible());
        QTest::keyClick(form->N1, Qt::Key_Escape);
        QTRY_VERIFY(!form->N1->isVisible());
        // Closing the popup can leave the menu bar holding the keyboard focus; a second Escape
        // leaves the menu bar so the focus goes back to the field.
        if (QApplication::focusWidget() == form->menuBar())
            QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    } else {
        // The short wait gives any popup time to appear before checking that none did.
        QTest::qWait(20);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
    // Whichever path was taken, the focus must return to the field and the next digit must land in
    // its text.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "7");
    QVERIFY2(form->speRadial->Text().endsWith(u'7'), qPrintable(form->speRadial->Text()));
}

// Fakes an undo history of three steps so the test can show that create clears it.
void TfrmMainTest::createWithStartValues() {
    form->lblUndoCount->setText("3");
    form->mniUndo->setText("Отмена 3 действия");
    form->mniUndo->setEnabled(true);
    form->btnUndo->setEnabled(true);

    QTest::mouseClick(form->btnRun, Qt::LeftButton);

    const TBitmap& picture = Picture();
    QCOMPARE(picture.Width(), 500);
    QCOMPARE(picture.Height(), 500);
    // Each circle at the top and the bottom of the centre columns, white just inside.
    for (int radius : {250, 200, 150, 100, 50}) {
        const int top = 250 - radius;
        const int bottom = 249 + radius;
        for (int x : {249, 250}) {
            QCOMPARE(picture.Pixel(x, top), clBlack);
            QCOMPARE(picture.Pixel(x, bottom), clBlack);
            QCOMPARE(picture.Pixel(x, top + 1), clWhite);
            QCOMPARE(picture.Pixel(x, bottom - 1), clWhite);
        }
    }
    // The horizontal diameter, two pixels thick, between the circles.
    for (int x : {25, 75, 125, 175, 225, 275, 325, 375, 425, 475}) {
        QCOMPARE(picture.Pixel(x, 249), clBlack);
        QCOMPARE(picture.Pixel(x, 250), clBlack);
        QCOMPARE(picture.Pixel(x, 248), clWhite);
        QCOMPARE(picture.Pixel(x, 251), clWhite);
    }
    QCOMPARE(picture.Pixel(0, 0), clWhite);
    QVERIFY(SamePixels(picture, Expected(5, 2, 2)));

    // Create starts a new picture, so the faked history is gone: no counter, undo disabled in both
    // places, and the image and saving enabled.
    QCOMPARE(form->lblUndoCount->text(), QString());
    QCOMPARE(form->mniUndo->text(), QStringLiteral("Отмена невозможна"));
    QVERIFY(!form->mniUndo->isEnabled());
    QVERIFY(!form->btnUndo->isEnabled());
    QVERIFY(form->imgDiagramm->isEnabled());
    QVERIFY(form->btnSave->isEnabled());
    QVERIFY(form->mniSave->isEnabled());
    // After drawing, the canvas is left with a black pen one pixel wide and a white brush.
    const TCanvas& canvas = form->imgDiagramm->Picture().Canvas();
    QCOMPARE(canvas.Pen.Color, clBlack);
    QCOMPARE(canvas.Pen.Width(), 1);
    QCOMPARE(canvas.Brush.Color, clWhite);
}

// One circle drawn vertically: the menu item is triggered directly after typing the count and
// choosing vertical.
void TfrmMainTest::createWithOneCircleVertical() {
    Type(form->speCircles, "1");
    form->rbnVertical->setChecked(true);
    form->N4->trigger();
    const TBitmap& picture = Picture();
    QVERIFY(SamePixels(picture, Expected(1, 2, 2, Orientation::Vertical)));
    // With one circle of radius 250, (0, 250) and (499, 249) lie on its outline at the left and
    // right edges.
    QCOMPARE(picture.Pixel(0, 250), clBlack);
    QCOMPARE(picture.Pixel(499, 249), clBlack);
    // Row 250 is white away from the edges, so there is no horizontal diameter; the sampled
    // columns 249 and 250 carry the vertical one, two pixels thick.
    for (int x : {50, 100, 150, 200, 300, 450})
        QCOMPARE(picture.Pixel(x, 250), clWhite);
    for (int y : {25, 125, 375, 475}) {
        QCOMPARE(picture.Pixel(249, y), clBlack);
        QCOMPARE(picture.Pixel(250, y), clBlack);
        QCOMPARE(picture.Pixel(248, y), clWhite);
        QCOMPARE(picture.Pixel(251, y), clWhite);
    }
}

// Clearing before any create gives a 500 by 500 white bitmap but enables neither the image, saving
// nor undo.
void TfrmMainTest::clearFirstMakesWhiteBitmap() {
    form->mniClear->trigger();
    QCOMPARE(Picture().Width(), 500);
    QCOMPARE(Picture().Height(), 500);
    QVERIFY(AllWhite(Picture()));
    QVERIFY(!form->imgDiagramm->isEnabled());
    QVERIFY(!form->btnSave->isEnabled());
    QVERIFY(!form->btnUndo->isEnabled());
}

// After a create and a clear, restoring the rays leaves the picture all white.
void TfrmMainTest::restoreRaysAfterClearDrawsWhite() {
    form->btnRunClick(nullptr);
    form->mniClear->trigger();
    form->mniRestoreRays->trigger();
    QVERIFY(AllWhite(Picture()));
}

// Restoring the rays on a fresh window draws the black horizontal line through rows 249 and 250
// but no vertical one, and leaves the image disabled.
void TfrmMainTest::restoreRaysFirstDrawsBlackRays() {
    form->mniRestoreRays->trigger();
    QVERIFY(!form->imgDiagramm->isEnabled());
    QCOMPARE(Picture().Pixel(100, 250), clBlack);
    QCOMPARE(Picture().Pixel(400, 249), clBlack);
    QCOMPARE(Picture().Pixel(250, 100), clWhite);
    QCOMPARE(Picture().Pixel(0, 0), clWhite);
}

// A history is faked after a create and the brush set to red, to see what the restore command
// keeps and what it uses.
void TfrmMainTest::restoreKeepsUndoHistory() {
    form->btnRunClick(nullptr);
    form->lblUndoCount->setText("2");
    form->mniUndo->setText("Отмена 2 действия");
    form->mniUndo->setEnabled(true);
    form->btnUndo->setEnabled(true);
    form->imgDiagramm->Picture().Canvas().Brush.Color = clRed;

    form->mniRestore->trigger();

    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("2"));
    QVERIFY(form->mniUndo->isEnabled());
    QVERIFY(form->btnUndo->isEnabled());
    // The discs take the current brush; the outlines stay black.
    QCOMPARE(Picture().Pixel(100, 100), clRed);
    QCOMPARE(Picture().Pixel(250, 0), clBlack);
    QCOMPARE(Picture().Pixel(0, 0), clWhite);
}

// QTEST_MAIN builds the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TfrmMainTest)
#include "TfrmMainTest.moc"
