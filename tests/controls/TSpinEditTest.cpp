// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TSpinEdit.h"

#include "controls/SpinValue.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <climits>
#include <memory>

using kvarnet::TSpinEdit;

namespace {

// Counts calls of the beep function installed in initTestCase; init sets it back to 0 for each
// test and data row.
int beeps = 0;

// A window like the program's: the field, a push button after it in the tab order, and a
// menu bar whose items carry the window's shortcuts.
struct Host {
    QMainWindow window;
    TSpinEdit* spin = nullptr;
    QPushButton* button = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* create = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* undo = nullptr;
    QAction* help = nullptr;

    // Builds and shows the window; each test waits for it to be active before using the keyboard.
    Host() {
        auto* central = new QWidget(&window);
        window.setCentralWidget(central);
        spin = new TSpinEdit(central);
        spin->setGeometry(10, 10, 81, 22);
        button = new QPushButton("Run", central);
        button->setGeometry(10, 50, 80, 25);
        fileMenu = window.menuBar()->addMenu("File");
        create = fileMenu->addAction("Create");
        // The shortcuts sit on menu actions, which windowShortcutsGoBeforeTheField expects to fire
        // even while the field's editor holds the focus.
        create->setShortcut(QKeySequence("Ctrl+N"));
        open = fileMenu->addAction("Open");
        open->setShortcut(QKeySequence("Ctrl+O"));
        save = fileMenu->addAction("Save");
        save->setShortcut(QKeySequence("Ctrl+S"));
        QMenu* edit = window.menuBar()->addMenu("Edit");
        undo = edit->addAction("Undo");
        undo->setShortcut(QKeySequence("Ctrl+Z"));
        QMenu* about = window.menuBar()->addMenu("?");
        help = about->addAction("Help");
        help->setShortcut(QKeySequence("F1"));
        window.setGeometry(100, 100, 300, 200);
        window.show();
        window.activateWindow();
    }

    // The inner line edit, which takes the focus, the keys and the accessibility queries.
    QLineEdit* Editor() const { return spin->Editor(); }

    // Finds the spin field's arrow button by its arrow type, or nullptr when there is none.
    QToolButton* Arrow(Qt::ArrowType type) const {
        for (QToolButton* b : spin->findChildren<QToolButton*>()) {
            if (b->arrowType() == type) {
                return b;
            }
        }
        return nullptr;
    }

    // The field focused as after a click at the end of its text.
    void FocusField(int minValue, int maxValue, const QString& text) {
        spin->SetMinValue(minValue);
        spin->SetMaxValue(maxValue);
        spin->SetText(text);
        Editor()->setFocus(Qt::MouseFocusReason);
        Editor()->deselect();
        Editor()->end(false);
    }
};

Qt::Key KeyNamed(const QString& name) {
    static const QHash<QString, Qt::Key> keys = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left},   {"Backspace", Qt::Key_Backspace},
    };
    // An unknown name gives a default Qt::Key, 0, from QHash::value.
    return keys.value(name);
}

} // namespace

class TSpinEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Records the beeps instead of sounding them, and keeps the previous function so
        // cleanupTestCase can put it back.
        previousBeep_ = TSpinEdit::SetBeepFunction([] { ++beeps; });
    }
    void cleanupTestCase() { TSpinEdit::SetBeepFunction(previousBeep_); }
    void init() { beeps = 0; }

    void readsTextByTheFieldRule_data();
    void readsTextByTheFieldRule();
    void typingSteppingAndLeaving_data();
    void typingSteppingAndLeaving();
    void selectsAllOnlyWhenEnteredByKeyboard_data();
    void selectsAllOnlyWhenEnteredByKeyboard();
    void commandReadsTextAsTypedUnlessFocusMovedToAControl_data();
    void commandReadsTextAsTypedUnlessFocusMovedToAControl();
    void windowShortcutsGoBeforeTheField_data();
    void windowShortcutsGoBeforeTheField();
    void undoKeysNeverUndoTheFieldItself_data();
    void undoKeysNeverUndoTheFieldItself();
    void contextMenuHasNoUndo();
    void hintReachesTheTextPart();
    void announcedAsSpinButtonNamedByItsLabel_data();
    void announcedAsSpinButtonNamedByItsLabel();
    void valueInterfaceReadsAndSetsTheField_data();
    void valueInterfaceReadsAndSetsTheField();

private:
    TSpinEdit::BeepFunction previousBeep_ = nullptr;
};

void TSpinEditTest::readsTextByTheFieldRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");

    // minValue is what ReadSpinValue returns when the text is not a number; "zero" uses 2 so a
    // successful 0 differs from it.
    QTest::newRow("zero") << "0" << 2 << 0 << true;
    QTest::newRow("leading zeros") << "007" << 2 << 7 << true;
    QTest::newRow("plus sign") << "+5" << 2 << 5 << true;
    QTest::newRow("minus sign") << "-5" << 2 << -5 << true;
    QTest::newRow("blanks before") << "  12" << 2 << 12 << true;
    // Blanks are allowed only before the number: a trailing blank, a blank after the sign or one
    // between digits all fail.
    QTest::newRow("blank after") << "12 " << 2 << 2 << false;
    QTest::newRow("blank after sign") << "- 5" << 2 << 2 << false;
    QTest::newRow("blank inside") << "1 2" << 2 << 2 << false;
    QTest::newRow("empty") << "" << 1 << 1 << false;
    QTest::newRow("blanks only") << "   " << 1 << 1 << false;
    QTest::newRow("sign only") << "-" << 1 << 1 << false;
    QTest::newRow("two signs") << "+-5" << 1 << 1 << false;
    QTest::newRow("decimal point") << "1.5" << 1 << 1 << false;
    QTest::newRow("decimal comma") << "1,5" << 1 << 1 << false;
    QTest::newRow("letter after") << "12a" << 1 << 1 << false;
    // Only ASCII digits count; other Unicode digits fail.
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0663)) << 1 << 1 << false;
    QTest::newRow("full-width digit") << QString(QChar(0xFF13)) << 1 << 1 << false;
    // Hex needs a prefix, $, 0x, 0X, x or X, and a sign may only come before the prefix, as in
    // "-$10" for -16.
    QTest::newRow("dollar hex") << "$1F" << 1 << 31 << true;
    QTest::newRow("0x hex") << "0x1f" << 1 << 31 << true;
    QTest::newRow("0X hex") << "0X1F" << 1 << 31 << true;
    QTest::newRow("x hex") << "x10" << 1 << 16 << true;
    QTest::newRow("X hex") << "X10" << 1 << 16 << true;
    QTest::newRow("negative hex") << "-$10" << 1 << -16 << true;
    QTest::newRow("blanks, sign, 0x") << " +0x10" << 1 << 16 << true;
    QTest::newRow("hex prefix alone") << "$" << 1 << 1 << false;
    QTest::newRow("0x alone") << "0x" << 1 << 1 << false;
    QTest::newRow("hex digit without prefix") << "1F" << 1 << 1 << false;
    QTest::newRow("non-hex after prefix") << "$1G" << 1 << 1 << false;
    QTest::newRow("sign after prefix") << "$-1" << 1 << 1 << false;
    // The full int range is accepted, and a value one beyond either end fails and returns
    // minValue.
    QTest::newRow("largest int") << "2147483647" << 1 << INT_MAX << true;
    QTest::newRow("one past largest int") << "2147483648" << 1 << 1 << false;
    QTest::newRow("smallest int") << "-2147483648" << 1 << INT_MIN << true;
    QTest::newRow("one below smallest int") << "-2147483649" << 1 << 1 << false;
    QTest::newRow("far too many digits") << "99999999999999999999999" << 1 << 1 << false;
    // Leading zeros do not count toward overflow, so 24 digits can still read as 42.
    QTest::newRow("many leading zeros") << "000000000000000000000042" << 1 << 42 << true;
    QTest::newRow("largest hex") << "$7FFFFFFF" << 1 << INT_MAX << true;
    // Hex is not read as a 32-bit pattern: $80000000 and $FFFFFFFF are too large, not negative;
    // only "-$80000000" reaches INT_MIN.
    QTest::newRow("hex above largest int") << "$80000000" << 1 << 1 << false;
    QTest::newRow("all-ones hex") << "$FFFFFFFF" << 1 << 1 << false;
    QTest::newRow("smallest int in hex") << "-$80000000" << 1 << INT_MIN << true;
}

void TSpinEditTest::readsTextByTheFieldRule() {
    QFETCH(QString, text);
    QFETCH(int, minValue);
    QFETCH(int, value);
    QFETCH(bool, ok);

    // Starts with the opposite of the expected flag, so the test fails if ReadSpinValue never
    // writes it.
    bool read = !ok;
    QCOMPARE(kvarnet::ReadSpinValue(text, minValue, &read), value);
    QCOMPARE(read, ok);
}

void TSpinEditTest::typingSteppingAndLeaving_data() {
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("beepCount");

    // Taken from the current locale, so the row about accepted characters types whatever decimal
    // separator that locale uses.
    const QString point = QLocale().decimalPoint();
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("letter refused") << 1 << 5 << "3" << QStringList{"type:a"} << "3" << 3 << 1;
    QTest::newRow("capital letter refused") << 1 << 5 << "3" << QStringList{"type:A"} << "3" << 3 << 1;
    QTest::newRow("blank refused") << 1 << 5 << "3" << QStringList{"type: "} << "3" << 3 << 1;
    // Alt with a letter, a point or even a digit is refused with a beep and inserts nothing.
    QTest::newRow("Alt+F refused") << 1 << 5 << "3" << QStringList{"alt:f"} << "3" << 3 << 1;
    QTest::newRow("Alt+X refused") << 1 << 5 << "3" << QStringList{"alt:X"} << "3" << 3 << 1;
    QTest::newRow("Alt+. refused") << 1 << 5 << "3" << QStringList{"alt:."} << "3" << 3 << 1;
    QTest::newRow("Alt+digit refused") << 1 << 5 << "3" << QStringList{"alt:4"} << "3" << 3 << 1;
    // Return and keypad Enter are refused with a beep too.
    QTest::newRow("Return refused") << 1 << 5 << "3" << QStringList{"key:Return"} << "3" << 3 << 1;
    QTest::newRow("keypad Enter refused") << 1 << 5 << "3" << QStringList{"key:Enter"} << "3" << 3 << 1;
    // Digits, signs and the decimal separator are all let in, even when the result is not a
    // number; Value then falls back to the minimum, 1.
    QTest::newRow("digits, signs and decimal separator taken") << 1 << 5 << "" << QStringList{"type:+-09" + point} << "+-09" + point << 1 << 0;
    QTest::newRow("Backspace edits") << 1 << 5 << "123" << QStringList{"key:Backspace"} << "12" << 12 << 0;
    QTest::newRow("Left moves the caret") << 1 << 5 << "12" << QStringList{"key:Left", "type:3"} << "132" << 132 << 0;
    // Pasted text is not filtered, so letters and blanks can enter that way, with no beep.
    QTest::newRow("paste not filtered") << 1 << 5 << "" << QStringList{"paste:a b"} << "a b" << 1 << 0;
    // While the field holds the focus, Value reads the text as typed, 400, although the maximum is
    // 360.
    QTest::newRow("above range reads as typed") << 2 << 360 << "" << QStringList{"type:400"} << "400" << 400 << 0;
    // Tab out of the field clamps an out-of-range number to the nearer bound, 400 to 360 and -5 to
    // 2.
    QTest::newRow("above range clamps on leaving") << 2 << 360 << "" << QStringList{"type:400", "tab"} << "360" << 360 << 0;
    QTest::newRow("below range clamps on leaving") << 2 << 360 << "" << QStringList{"type:-5", "tab"} << "2" << 2 << 0;
    // A number in range keeps its text on leaving, leading zeros and all.
    QTest::newRow("leading zeros stay on leaving") << 2 << 360 << "" << QStringList{"type:007", "tab"} << "007" << 7 << 0;
    // An empty or non-number field is left as it is on leaving, and Value reads the minimum.
    QTest::newRow("emptied field stays empty on leaving") << 1 << 5 << "5" << QStringList{"key:Backspace", "tab"} << "" << 1 << 0;
    QTest::newRow("non-number stays on leaving") << 1 << 5 << "" << QStringList{"paste:abc", "tab"} << "abc" << 1 << 0;
    // An empty field counts as the minimum, 1, so one step up gives 2.
    QTest::newRow("up button from empty starts at min") << 1 << 5 << "" << QStringList{"button:up"} << "2" << 2 << 0;
    // A step past either bound stays at that bound, with no beep.
    QTest::newRow("up button at max") << 2 << 360 << "360" << QStringList{"button:up"} << "360" << 360 << 0;
    QTest::newRow("down button at min") << 1 << 5 << "1" << QStringList{"button:down"} << "1" << 1 << 0;
    QTest::newRow("Up key") << 1 << 5 << "3" << QStringList{"key:Up"} << "4" << 4 << 0;
    QTest::newRow("Down key") << 1 << 5 << "3" << QStringList{"key:Down"} << "2" << 2 << 0;
    // A step from above the range lands on the maximum, 360, and not on 399.
    QTest::newRow("step from above range lands on max") << 2 << 360 << "400" << QStringList{"key:Down"} << "360" << 360 << 0;
    // "$10" reads as 16, and the step writes 17 in decimal.
    QTest::newRow("step rewrites hex in decimal") << 0 << 100 << "$10" << QStringList{"key:Up"} << "17" << 17 << 0;
    // Stepping at the ends of the int range must stay there, not overflow.
    QTest::newRow("Up at largest int") << INT_MIN << INT_MAX << "2147483647" << QStringList{"key:Up"} << "2147483647" << INT_MAX << 0;
    QTest::newRow("Down at smallest int") << INT_MIN << INT_MAX << "-2147483648" << QStringList{"key:Down"} << "-2147483648" << INT_MIN << 0;
    // clang-format on
}

void TSpinEditTest::typingSteppingAndLeaving() {
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, beepCount);

    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.FocusField(minValue, maxValue, start);
    for (const QString& step : steps) {
        // The part after the first colon; "type: " gives a single blank, and "tab" gives an empty
        // string.
        const QString arg = step.section(':', 1);
        if (step.startsWith("type:")) {
            QTest::keyClicks(host.Editor(), arg);
        } else if (step.startsWith("alt:")) {
            // Only the first character is sent, as a Latin-1 key with Alt held.
            QTest::keyClick(host.Editor(), arg.at(0).toLatin1(), Qt::AltModifier);
        } else if (step.startsWith("key:")) {
            QTest::keyClick(host.Editor(), KeyNamed(arg));
        } else if (step.startsWith("paste:")) {
            QGuiApplication::clipboard()->setText(arg);
            // A paste goes through the clipboard and Ctrl+V, so it passes the same key handling as
            // a user's paste.
            QTest::keyClick(host.Editor(), Qt::Key_V, Qt::ControlModifier);
        } else if (step == "tab") {
            QTest::keyClick(host.Editor(), Qt::Key_Tab);
            // Checks that the focus really left the field for the button before the text is
            // compared, since leaving is what clamps.
            QCOMPARE(QApplication::focusWidget(), host.button);
        } else if (step.startsWith("button:")) {
            QTest::mouseClick(host.Arrow(arg == "up" ? Qt::UpArrow : Qt::DownArrow),
                              Qt::LeftButton);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(host.spin->Text(), text);
    QCOMPARE(host.spin->Value(), value);
    QCOMPARE(beeps, beepCount);
}

void TSpinEditTest::selectsAllOnlyWhenEnteredByKeyboard_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selectsAll");
    QTest::addColumn<QString>("text");

    // Tab, Shift+Tab and focus set by the program select all the text; a mouse click and an arrow
    // press do not.
    QTest::newRow("Tab") << "tab" << true << "123";
    QTest::newRow("Shift+Tab") << "backtab" << true << "123";
    QTest::newRow("focus set by the program") << "program" << true << "123";
    QTest::newRow("mouse click") << "click" << false << "123";
    // The arrow press steps 123 to 124 and gives the editor the focus, without a selection.
    QTest::newRow("arrow button press") << "arrow" << false << "124";
}

void TSpinEditTest::selectsAllOnlyWhenEnteredByKeyboard() {
    QFETCH(QString, entry);
    QFETCH(bool, selectsAll);
    QFETCH(QString, text);

    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.spin->SetMinValue(1);
    host.spin->SetMaxValue(500);
    host.spin->SetText("123");
    // The button holds the focus first, so each entry below moves the focus into the field.
    host.button->setFocus(Qt::MouseFocusReason);
    if (entry == "tab") {
        QTest::keyClick(host.button, Qt::Key_Tab);
    } else if (entry == "backtab") {
        QTest::keyClick(host.button, Qt::Key_Tab, Qt::ShiftModifier);
    } else if (entry == "program") {
        host.spin->setFocus();
    } else if (entry == "click") {
        // (3, 11) lies inside the 81 × 22 field, near its left end.
        QTest::mouseClick(host.Editor(), Qt::LeftButton, {}, QPoint(3, 11));
    } else {
        QTest::mouseClick(host.Arrow(Qt::UpArrow), Qt::LeftButton);
    }
    QCOMPARE(QApplication::focusWidget(), host.Editor());
    QCOMPARE(host.spin->Text(), text);
    QCOMPARE(host.Editor()->selectedText(), selectsAll ? text : QString());
}

void TSpinEditTest::commandReadsTextAsTypedUnlessFocusMovedToAControl_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("textAfter");

    // A push button takes the focus, so leaving the field clamps 400 to 360 before the command
    // reads it; the menu, the shortcut, the message box and the other window keep 400 in both
    // Value and the text.
    QTest::newRow("push button") << "button" << 360 << "360";
    QTest::newRow("menu item") << "menu" << 400 << "400";
    QTest::newRow("shortcut") << "shortcut" << 400 << "400";
    QTest::newRow("message box before reading") << "message box" << 400 << "400";
    QTest::newRow("another window activated") << "other window" << 400 << "400";
}

void TSpinEditTest::commandReadsTextAsTypedUnlessFocusMovedToAControl() {
    QFETCH(QString, start);
    QFETCH(int, read);
    QFETCH(QString, textAfter);

    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    int readValue = 0;
    // Stands for a command of the program that reads the field through Value.
    const auto command = [&] { readValue = host.spin->Value(); };
    QObject::connect(host.button, &QPushButton::clicked, command);
    QObject::connect(host.create, &QAction::triggered, command);
    // Open shows a modal message box; the zero-delay timer closes it once the box's own event loop
    // runs, and only then does the command read the field.
    QObject::connect(host.open, &QAction::triggered, [&] {
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        QMessageBox::information(&host.window, "kvarnet", "notice");
        command();
    });
    // The range 2..360 makes the typed 400 lie above the maximum.
    host.FocusField(2, 360, "");
    QTest::keyClicks(host.Editor(), "400");

    if (start == "button") {
        QTest::mouseClick(host.button, Qt::LeftButton);
    } else if (start == "menu") {
        QMenuBar* bar = host.window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(host.fileMenu->menuAction()).center());
        QTRY_VERIFY(host.fileMenu->isVisible());
        // With the menu open, the field still holds 400 unclamped.
        QCOMPARE(host.spin->Text(), "400");
        QTest::mouseClick(host.fileMenu, Qt::LeftButton, {},
                          host.fileMenu->actionGeometry(host.create).center());
        QTRY_VERIFY(!host.fileMenu->isVisible());
    } else if (start == "shortcut") {
        QTest::keyClick(host.Editor(), Qt::Key_N, Qt::ControlModifier);
    } else if (start == "message box") {
        QTest::keyClick(host.Editor(), Qt::Key_O, Qt::ControlModifier);
    } else {
        // Another window taking activation moves the focus out of this window but must not clamp
        // the field.
        QWidget other;
        other.setGeometry(500, 100, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        command();
    }
    QCOMPARE(readValue, read);
    QCOMPARE(host.spin->Text(), textAfter);
}

void TSpinEditTest::windowShortcutsGoBeforeTheField_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");

    // Each sequence must fire exactly its own action once, and none of the others.
    QTest::newRow("Ctrl+N") << QKeySequence("Ctrl+N") << "Create";
    QTest::newRow("Ctrl+O") << QKeySequence("Ctrl+O") << "Open";
    QTest::newRow("Ctrl+S") << QKeySequence("Ctrl+S") << "Save";
    QTest::newRow("Ctrl+Z") << QKeySequence("Ctrl+Z") << "Undo";
    QTest::newRow("F1") << QKeySequence("F1") << "Help";
}

void TSpinEditTest::windowShortcutsGoBeforeTheField() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);

    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QStringList triggered;
    for (QAction* a : {host.create, host.open, host.save, host.undo, host.help}) {
        QObject::connect(a, &QAction::triggered, [&triggered, a] { triggered << a->text(); });
    }
    host.FocusField(1, 500, "");
    QTest::keyClicks(host.Editor(), "12");
    QTest::keySequence(host.Editor(), keys);
    QCOMPARE(triggered, QStringList{action});
    // The shortcut must not change the field either; the typed "12" stays.
    QCOMPARE(host.spin->Text(), "12");
}

void TSpinEditTest::undoKeysNeverUndoTheFieldItself_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("undoCommand");

    // Ctrl+Z with the undo command disabled, and Ctrl+Z with no command bound to it, must both
    // leave the field's own edit alone.
    QTest::newRow("Ctrl+Z, undo command disabled") << QKeySequence("Ctrl+Z") << true;
    QTest::newRow("Ctrl+Z, no undo command") << QKeySequence("Ctrl+Z") << false;
    // Alt+Backspace is checked as well, while the undo command is disabled.
    QTest::newRow("Alt+Backspace, undo command disabled") << QKeySequence("Alt+Backspace") << true;
}

void TSpinEditTest::undoKeysNeverUndoTheFieldItself() {
    QFETCH(QKeySequence, keys);
    QFETCH(bool, undoCommand);

    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.undo->setEnabled(false);
    if (!undoCommand) {
        host.undo->setShortcut({});
    }
    host.FocusField(1, 500, "");
    QTest::keyClicks(host.Editor(), "12");
    // Backspace turns "12" into "1", so an undo in the field would bring back "12".
    QTest::keyClick(host.Editor(), Qt::Key_Backspace);
    QTest::keySequence(host.Editor(), keys);
    QCOMPARE(host.spin->Text(), "1");
    // The blocked undo must not beep either.
    QCOMPARE(beeps, 0);
}

void TSpinEditTest::contextMenuHasNoUndo() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.FocusField(1, 500, "");
    QTest::keyClicks(host.Editor(), "12");
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, host.Editor()->mapToGlobal(at));
    QApplication::sendEvent(host.Editor(), &event);
    // The menu may open only once events are processed, so the wait polls for it.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction* a : menu->actions()) {
        // Keeps the text before the tab, dropping the shortcut shown after it.
        texts << a->text().section('\t', 0, 0);
    }
    menu->close();
    QVERIFY2(texts.contains("&Paste"), qPrintable(texts.join('|')));
    QVERIFY2(!texts.contains("&Undo") && !texts.contains("&Redo"), qPrintable(texts.join('|')));
    // An empty first entry would mean the menu begins with a separator, as can happen when entries
    // before it are taken out.
    QVERIFY2(!texts.front().isEmpty(), "menu starts with a separator");
    QCOMPARE(host.spin->Text(), "12");
}

void TSpinEditTest::hintReachesTheTextPart() {
    Host host;
    // The hint is set on the spin field, but the help event goes to the editor, which must show
    // the same text.
    host.spin->setToolTip("Number of sectors");
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    const QPoint at(5, 5);
    QHelpEvent event(QEvent::ToolTip, at, host.Editor()->mapToGlobal(at));
    QApplication::sendEvent(host.Editor(), &event);
    QTRY_COMPARE(QToolTip::text(), "Number of sectors");
}

// The text part holds the focus, so it is what a screen reader announces: a spin button named
// by the label that names the field, its arrows by what they do.
void TSpinEditTest::announcedAsSpinButtonNamedByItsLabel_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("labelsTheField");
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<QString>("name");
    // The mnemonic ampersand is dropped from the label text, and a name the field has of its own
    // wins over its label.
    QTest::newRow("label") << "&Sectors:" << true << ""
                           << "Sectors:";
    QTest::newRow("own name before the label") << "Sectors:" << true << "Count"
                                               << "Count";
    // A label whose buddy is another control does not name the field, so the name stays empty.
    QTest::newRow("label of another control") << "Run:" << false << ""
                                              << "";
}

void TSpinEditTest::announcedAsSpinButtonNamedByItsLabel() {
    QFETCH(QString, label);
    QFETCH(bool, labelsTheField);
    QFETCH(QString, ownName);
    QFETCH(QString, name);
    Host host;
    auto* buddy = new QLabel(label, host.spin->parentWidget());
    buddy->setBuddy(labelsTheField ? static_cast<QWidget*>(host.spin) : host.button);
    host.spin->setAccessibleName(ownName);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.button->setFocus(Qt::OtherFocusReason);

    // Backtab from the button lands on the field's editor, so the interface queried next is that
    // of the focused part.
    QTest::keyClick(host.button, Qt::Key_Backtab);
    QAccessibleInterface* field =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QCOMPARE(field->role(), QAccessible::SpinBox);
    QCOMPARE(field->text(QAccessible::Name), name);
    QStringList arrows;
    for (int index = 0; index < field->childCount(); ++index)
        arrows.append(field->child(index)->text(QAccessible::Name));
    // Two children, the up arrow first and then the down arrow, each named by what it does.
    QCOMPARE(arrows, QStringList({"больше", "меньше"}));
    QCOMPARE(field->child(0)->object(), host.Arrow(Qt::UpArrow));
}

void TSpinEditTest::valueInterfaceReadsAndSetsTheField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("textAfter");
    // The field holds 2..360.
    QTest::newRow("in range") << "12" << 12 << 30 << "30";
    // Value reads a typed 400 as it stands, and setting 360 through the interface writes 360.
    QTest::newRow("typed beyond the maximum") << "400" << 400 << 360 << "360";
    // A text that is not a number reads as the minimum, 2.
    QTest::newRow("no number") << "abc" << 2 << 2 << "2";
    // Values set through the interface are clamped into the range: 1000 gives 360 and -3 gives 2.
    QTest::newRow("set beyond the maximum") << "12" << 12 << 1000 << "360";
    QTest::newRow("set below the minimum") << "12" << 12 << -3 << "2";
}

void TSpinEditTest::valueInterfaceReadsAndSetsTheField() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, set);
    QFETCH(QString, textAfter);
    Host host;
    host.spin->SetMinValue(2);
    host.spin->SetMaxValue(360);
    host.spin->SetText(text);
    // Queried on the editor, the part that holds the focus and that a screen reader reaches.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(host.Editor());
    QAccessibleValueInterface* range = field->valueInterface();
    QVERIFY(range);
    QCOMPARE(range->currentValue().toInt(), value);
    QCOMPARE(range->minimumValue().toInt(), 2);
    QCOMPARE(range->maximumValue().toInt(), 360);
    QCOMPARE(range->minimumStepSize().toInt(), 1);
    // The Value text is the text as typed, such as "400" or "abc", not the clamped number.
    QCOMPARE(field->text(QAccessible::Value), text);
    range->setCurrentValue(set);
    QCOMPARE(host.spin->Text(), textAfter);
}

QTEST_MAIN(TSpinEditTest)
#include "TSpinEditTest.moc"
