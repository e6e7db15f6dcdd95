// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/KeyboardMovement.h"

#include "controls/TSpinEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kvarnet;

namespace {

// A small window laid out by hand: a button, a group of three radio buttons, a spin field and
// a second button, moved among by the keyboard movement under test.
class SmallWindow : public QWidget {
public:
    // Builds the controls by hand at fixed places, then hands the four tab stops to
    // KeyboardMovement in their tab order.
    SmallWindow() {
        first = Make<QPushButton>(this, "first", {10, 10, 80, 24});
        group = Make<QGroupBox>(this, "group", {10, 40, 200, 90});
        // The group box can hold the focus, but it is reached by arrow keys only: Tab enters the
        // group at its selected radio button instead.
        group->setFocusPolicy(Qt::TabFocus);
        for (int i = 0; i < 3; ++i) {
            // All three radio buttons share the name "radio", so a name check cannot tell them
            // apart; the tests compare the widgets themselves where that matters.
            radios[i] = Make<QRadioButton>(group, "radio", {10, 20 + 22 * i, 100, 20});
            radios[i]->setFocusPolicy(Qt::StrongFocus);
        }
        // Radio 0 starts selected; the focus tests check it stays selected unless Tab or Shift+Tab
        // reaches another radio button.
        radios[0]->setChecked(true);
        spin = Make<TSpinEdit>(this, "spin", {10, 140, 80, 22});
        last = Make<QPushButton>(this, "last", {10, 170, 80, 24});
        for (QPushButton* button : {first, last}) {
            button->setFocusPolicy(Qt::StrongFocus);
            button->setAutoDefault(false);
        }
        resize(240, 210);
        // The order first, group, spin, last is the tab order the Tab rows walk, wrapping from
        // last back to first.
        keyboard = new KeyboardMovement(this, {first, group, spin, last});
    }

    QPushButton* first = nullptr;
    QGroupBox* group = nullptr;
    QRadioButton* radios[3] = {};
    TSpinEdit* spin = nullptr;
    QPushButton* last = nullptr;
    KeyboardMovement* keyboard = nullptr;

protected:
    // Sends Tab and Shift+Tab through KeyboardMovement instead of Qt's own focus chain, starting
    // from the widget that holds the focus now.
    bool focusNextPrevChild(bool next) override {
        return keyboard->FocusNextTabStop(focusWidget(), next);
    }

private:
    template <typename Widget>
    static Widget* Make(QWidget* parent, const char* name, const QRect& geometry) {
        auto* widget = new Widget(parent);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        return widget;
    }
};

// The control holding the focus, a spin field for its inner editor.
QWidget* FocusedControl() {
    // The spin field's inner editor holds the focus, so the spin field itself is returned; tests
    // can then compare against window_->spin.
    QWidget* focus = QApplication::focusWidget();
    if (focus && qobject_cast<TSpinEdit*>(focus->parentWidget()))
        return focus->parentWidget();
    return focus;
}

} // namespace

class KeyboardMovementTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabVisitsTabStopsAndGroupBySelectedButton_data();
    void tabVisitsTabStopsAndGroupBySelectedButton();
    void arrowsMoveWithinGroupSelectingAndPassingDisabled();
    void arrowsFromButtonReachGroupBoxThatTabPasses();
    void enterClicksFocusedButton();
    void focusRestoredOtherwiseSelectsNoRadio_data();
    void focusRestoredOtherwiseSelectsNoRadio();

private:
    // Created afresh in init and deleted in cleanup, so each test and data row starts from a new
    // window with the focus on the first button.
    SmallWindow* window_ = nullptr;
};

void KeyboardMovementTest::init() {
    window_ = new SmallWindow;
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    window_->first->setFocus(Qt::OtherFocusReason);
}

void KeyboardMovementTest::cleanup() {
    delete window_;
    window_ = nullptr;
}

void KeyboardMovementTest::tabVisitsTabStopsAndGroupBySelectedButton_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("visited");
    // Going forward from the first button the order is the group's selected radio button, the spin
    // field, the last button, then back round to the first; going backward it is the reverse.
    const QStringList forward = {"radio", "spin", "last", "first"};
    const QStringList backward = {"last", "spin", "radio", "first"};
    QTest::newRow("Tab, first radio selected") << 0 << true << forward;
    QTest::newRow("Tab, last radio selected") << 2 << true << forward;
    QTest::newRow("Shift+Tab, middle radio selected") << 1 << false << backward;
}

void KeyboardMovementTest::tabVisitsTabStopsAndGroupBySelectedButton() {
    QFETCH(int, selected);
    QFETCH(bool, forward);
    QFETCH(QStringList, visited);
    // With radio 2 selected, for instance, Tab from the first button must land on radio 2 and not
    // on radio 0.
    window_->radios[selected]->setChecked(true);
    for (const QString& name : visited) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(FocusedControl()->objectName(), name);
        if (name == QLatin1String("radio"))
            QCOMPARE(FocusedControl(), window_->radios[selected]);
    }
    // Passing through the group with Tab must not change which radio button is selected.
    QVERIFY(window_->radios[selected]->isChecked());
}

void KeyboardMovementTest::arrowsMoveWithinGroupSelectingAndPassingDisabled() {
    // Radio 1 is disabled, so Down from radio 0 has to pass over it and land on radio 2, selecting
    // it.
    window_->radios[1]->setEnabled(false);
    window_->radios[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window_->radios[0], Qt::Key_Down);
    QCOMPARE(FocusedControl(), window_->radios[2]);
    QVERIFY(window_->radios[2]->isChecked());
    // The group wraps round, in both directions.
    QTest::keyClick(window_->radios[2], Qt::Key_Right);
    QCOMPARE(FocusedControl(), window_->radios[0]);
    QTest::keyClick(window_->radios[0], Qt::Key_Up);
    QCOMPARE(FocusedControl(), window_->radios[2]);
    QVERIFY(window_->radios[2]->isChecked());
}

void KeyboardMovementTest::arrowsFromButtonReachGroupBoxThatTabPasses() {
    // Right from the first button lands on the group box, which Tab passes over; Down from there
    // moves on to the spin field.
    QTest::keyClick(window_->first, Qt::Key_Right);
    QCOMPARE(FocusedControl(), window_->group);
    QTest::keyClick(window_->group, Qt::Key_Down);
    QCOMPARE(FocusedControl(), window_->spin);
    // Left from the first button wraps backward round the list to the last button.
    QTest::keyClick(window_->first, Qt::Key_Left);
    QCOMPARE(FocusedControl(), window_->last);
    // With the spin field disabled, Down from the group box passes over it to the last button.
    window_->spin->setEnabled(false);
    QTest::keyClick(window_->group, Qt::Key_Down);
    QCOMPARE(FocusedControl(), window_->last);
}

void KeyboardMovementTest::enterClicksFocusedButton() {
    int clicks = 0;
    // The counter lives on the stack, and the lambda captures it by reference; it is only read
    // before the test function returns.
    connect(window_->first, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    QTest::keyClick(window_->first, Qt::Key_Return);
    QTest::keyClick(window_->first, Qt::Key_Enter);
    // Return and keypad Enter must each click the focused button once, 1 + 1 = 2.
    QCOMPARE(clicks, 2);
}

void KeyboardMovementTest::focusRestoredOtherwiseSelectsNoRadio_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("selects");
    // Only focus that arrives by Tab or Shift+Tab selects the radio button it lands on; any other
    // reason moves the focus but leaves radio 0 selected.
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("window activated again") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("popup closed") << Qt::PopupFocusReason << false;
    QTest::newRow("mouse") << Qt::MouseFocusReason << false;
    QTest::newRow("program") << Qt::OtherFocusReason << false;
}

void KeyboardMovementTest::focusRestoredOtherwiseSelectsNoRadio() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, selects);
    window_->radios[2]->setFocus(reason);
    QCOMPARE(FocusedControl(), window_->radios[2]);
    // When selecting, radio 2 becomes checked and radio 0 is cleared, since they share a group;
    // otherwise radio 0 keeps its check.
    QCOMPARE(window_->radios[2]->isChecked(), selects);
    QCOMPARE(window_->radios[0]->isChecked(), !selects);
}

QTEST_MAIN(KeyboardMovementTest)
#include "KeyboardMovementTest.moc"
