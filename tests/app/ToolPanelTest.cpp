// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The tools beside the surface: the mode radio buttons, the palette grid, the fill-style
// swatches, the rule that leaves split mode, and the pointer over the surface.
#include "MainWindowFixture.h"
#include "ModalAnswerer.h"
#include "app/TfrmMain.h"
#include "controls/Cursors.h"
#include "controls/TColorDialog.h"
#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "controls/TShape.h"
#include "controls/TSpinEdit.h"
#include "drawing/TBitmap.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>

using namespace kvarnet;

namespace {

// A move of the pointer over a widget with no button held, delivered as the window system
// delivers it.
void MoveOver(QWidget* widget, QPoint at) {
    // The global position is derived from the widget's own mapping, so handlers that read either
    // the local or the screen position see the same point.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The move is marked spontaneous before it is sent. A move that is sent directly would
    // otherwise look like a synthetic one, unlike a move from the window system.
    QSpontaneKeyEvent::setSpontaneous(&move);
    QApplication::sendEvent(widget, &move);
}

// Index-to-point helper used by every palette test. It relies on TColorGrid::CellRect for the
// geometry, so the tests follow any change to the cell layout.
QPoint CellCentre(int index) {
    return TColorGrid::CellRect(index).center();
}

} // namespace

// Test class run by QTEST_MAIN; each slot is one Qt Test case, and a slot named with _data
// supplies the rows for the slot of the same name without the suffix. The form pointer and the
// helpers FocusedControl, PressKey, PressAnswering, OpenWindow and CloseWindow come from
// MainWindowFixture.
class ToolPanelTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modeAndFocus_data();
    void modeAndFocus();
    void returnOfTheFocusSelectsNothing_data();
    void returnOfTheFocusSelectsNothing();
    void paletteDragRaisesOneChangePerNewCell_data();
    void paletteDragRaisesOneChangePerNewCell();
    void paletteRightAndMiddlePressMoveOnlyTheSelection_data();
    void paletteRightAndMiddlePressMoveOnlyTheSelection();
    void paletteKeyboard_data();
    void paletteKeyboard();
    void paletteChangeRecoloursSwatchesAtOnce();
    void swatchPressRunsTheClickHandler_data();
    void swatchPressRunsTheClickHandler();
    void pointerOverTheSurface();
    void pointerOverASurfaceEnabledUnderIt();
    void assistiveTechnologyNames_data();
    void assistiveTechnologyNames();
    void multiDragCursorIsDrawnForTheScreen_data();
    void multiDragCursorIsDrawnForTheScreen();
    void colourDialogStartsOnMoneyGreenAndKeepsCustomColoursOnlyWhenAccepted();
    void colourDialogIsOneModalWindowOfTheMainWindow();

private:
    // Looks up a radio button by its object name among the form's children; the _data rows name
    // radio buttons this way. A misspelt name gives a null pointer, and the test then crashes on
    // first use.
    QRadioButton* Radio(const QString& name) const { return form->findChild<QRadioButton*>(name); }
    QString Mode() const;
};

// Every test function gets a freshly opened main window, and it is closed again in cleanup. State
// such as the current colour or the checked mode therefore does not leak from one row to the next.
void ToolPanelTest::init() {
    QVERIFY(OpenWindow());
}

void ToolPanelTest::cleanup() {
    CloseWindow();
}

// Returns the object name of the checked mode radio button, or an empty string when none of the
// three is checked. Because of this, a row whose expected mode is lost fails with a readable name
// instead of a crash.
QString ToolPanelTest::Mode() const {
    for (QRadioButton* radio : {form->rbnPalette, form->rbnDialog, form->rbnBreakApart})
        if (radio->isChecked())
            return radio->objectName();
    return {};
}

// Every row starts with the focus in speRadial and the given mode selected; "unchanged" for
// the focus means still in speRadial.
void ToolPanelTest::modeAndFocus_data() {
    // The starting mode, an action key into the table in modeAndFocus, the expected mode
    // afterwards, and the object name of the control expected to hold the focus.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus");
    const auto row = [](const QString& before, const QString& action, const QString& after,
                        const QString& focus) {
        // Row names combine the starting mode and the action, because several actions are repeated
        // under different starting modes.
        QTest::addRow("%s: %s", qPrintable(before), qPrintable(action))
            << before << action << after << focus;
    };
    const QString palette = "rbnPalette", dialog = "rbnDialog", split = "rbnBreakApart";
    const QString unchanged = "speRadial";
    // A direct click on a mode radio button takes both the check and the focus.
    row(palette, "click rbnDialog", dialog, "rbnDialog");
    row(split, "click rbnPalette", palette, "rbnPalette");
    // In a radio group, an arrow key moves the check as well as the focus. Up from rbnPalette
    // lands on rbnBreakApart, the last of the three, so the movement wraps.
    row(palette, "key Up on rbnPalette", split, "rbnBreakApart");
    // Pressing a colour cell other than the current one leaves split or dialog mode for palette
    // mode, but the focus stays where it was.
    row(split, "press cell 3", palette, unchanged);
    row(dialog, "press cell 3", palette, unchanged);
    // From the grid, two Right presses step the selection from cell 0 to cell 2, and F makes cell
    // 2 the current colour. The grid keeps the focus it was given by Tab.
    row(split, "key F on cell 2", palette, "cgdColor");
    // Cell 0 is already the current colour in a fresh window, so pressing it changes neither the
    // mode nor the focus.
    row(split, "press current cell", split, unchanged);
    row(dialog, "press current cell", dialog, unchanged);
    // Choosing a fill style while in split mode switches to palette mode and hands the focus to
    // rbnPalette. In dialog mode, by contrast, the style radio button keeps the focus and the mode
    // stays.
    row(split, "click rbnFDiagonal", palette, "rbnPalette");
    row(dialog, "click rbnFDiagonal", dialog, "rbnFDiagonal");
    row(split, "key Right on rbnSolid", palette, "rbnPalette");
    row(palette, "key Right on rbnSolid", palette, "rbnFDiagonal");
    row(dialog, "key Left on rbnSolid", dialog, "rbnBDiagonal");
    row(split, "click rbnVertical", palette, "rbnPalette");
    row(dialog, "click rbnVertical", dialog, "rbnVertical");
    row(split, "key Down on rbnHorizontal", palette, "rbnPalette");
    // A press on a fill swatch counts as choosing its style, and that holds for either mouse
    // button.
    row(split, "press shpFDiagonal", palette, "rbnPalette");
    row(split, "right press shpSolid", palette, "rbnPalette");
    row(dialog, "press shpFDiagonal", dialog, unchanged);
    // A left click on an empty spot of the fill-style group box also leaves split mode. A right
    // click there, as in the next rows, changes nothing.
    row(split, "click gbxFillStyle", palette, "rbnPalette");
    row(palette, "click gbxFillStyle", palette, unchanged);
    row(split, "right click gbxFillStyle", split, unchanged);
    // Clicking the fill style that is already checked in split mode keeps split mode. So does
    // clicking rbnHorizontal, which the check at the end of modeAndFocus shows is already checked.
    // In both cases the clicked radio button takes the focus.
    row(split, "click rbnSolid", split, "rbnSolid");
    row(split, "click rbnHorizontal", split, "rbnHorizontal");
}

void ToolPanelTest::modeAndFocus() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(QString, focus);
    // The starting mode is set without events, and the focus is then put on speRadial. This gives
    // every row the same known holder, so the expected value "unchanged" means that the focus
    // stays on speRadial.
    Radio(before)->setChecked(true);
    form->speRadial->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusedControl(), QStringLiteral("speRadial"));
    // The spy counts Change signals from the grid. The check after the action expects exactly one
    // for the two actions that pick a new colour and none otherwise.
    QSignalSpy changes(form->cgdColor, &TColorGrid::Change);

    // The default position of {} lets QTest click at the centre of the widget.
    const auto click = [](QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                          QPoint at = {}) { QTest::mouseClick(widget, button, {}, at); };
    // One arrow key on a radio button reached by Tab.
    const auto key = [&](QRadioButton* radio, int arrow) {
        // The focus is given with TabFocusReason so that the radio button behaves as if the user
        // tabbed to it before pressing the arrow.
        radio->setFocus(Qt::TabFocusReason);
        PressKey(arrow);
    };
    // The keys of this map must match the action strings in modeAndFocus_data exactly.
    const std::map<QString, std::function<void()>> actions{
        {"click rbnDialog", [&] { click(form->rbnDialog); }},
        {"click rbnPalette", [&] { click(form->rbnPalette); }},
        {"key Up on rbnPalette", [&] { key(form->rbnPalette, Qt::Key_Up); }},
        {"press cell 3", [&] { click(form->cgdColor, Qt::LeftButton, CellCentre(3)); }},
        {"press current cell", [&] { click(form->cgdColor, Qt::LeftButton, CellCentre(0)); }},
        {"key F on cell 2",
         [&] {
             form->cgdColor->setFocus(Qt::TabFocusReason);
             PressKey(Qt::Key_Right);
             PressKey(Qt::Key_Right);
             PressKey(Qt::Key_F);
         }},
        {"click rbnFDiagonal", [&] { click(form->rbnFDiagonal); }},
        {"key Right on rbnSolid", [&] { key(form->rbnSolid, Qt::Key_Right); }},
        {"key Left on rbnSolid", [&] { key(form->rbnSolid, Qt::Key_Left); }},
        {"click rbnVertical", [&] { click(form->rbnVertical); }},
        {"key Down on rbnHorizontal", [&] { key(form->rbnHorizontal, Qt::Key_Down); }},
        {"press shpFDiagonal", [&] { click(form->shpFDiagonal); }},
        {"right press shpSolid", [&] { click(form->shpSolid, Qt::RightButton); }},
        {"click gbxFillStyle",
         [&] {
             // The point 100,36 is taken to fall inside the group box but outside its radio
             // buttons and swatches.
             click(form->gbxFillStyle, Qt::LeftButton, {100, 36});
         }},
        {"right click gbxFillStyle",
         [&] {
             click(form->gbxFillStyle, Qt::RightButton, {100, 36});
         }},
        {"click rbnSolid", [&] { click(form->rbnSolid); }},
        {"click rbnHorizontal", [&] { click(form->rbnHorizontal); }},
    };
    // The lookup is checked first, so an action string with no entry fails with its name instead
    // of throwing from at().
    QVERIFY2(actions.count(action), qPrintable(action));
    actions.at(action)();

    QCOMPARE(Mode(), after);
    QCOMPARE(FocusedControl(), focus);
    const bool colourPicked = action == "press cell 3" || action == "key F on cell 2";
    QCOMPARE(changes.size(), colourPicked ? 1 : 0);
    // Besides the mode, the rows that choose a fill style check which style ended up checked.
    // Right from rbnSolid and the FDiagonal swatch both give FDiagonal, and Left from rbnSolid
    // wraps to BDiagonal.
    if (action.contains("shpFDiagonal") || action.contains("Right on rbnSolid"))
        QVERIFY(form->rbnFDiagonal->isChecked());
    if (action.contains("Left on rbnSolid"))
        QVERIFY(form->rbnBDiagonal->isChecked());
    // Down on rbnHorizontal moves the check to rbnVertical, and so does clicking rbnVertical.
    // Clicking rbnHorizontal leaves rbnVertical unchecked.
    if (action.contains("Vertical") || action.contains("rbnHorizontal"))
        QCOMPARE(form->rbnVertical->isChecked(), action != "click rbnHorizontal");
}

// Palette mode or a fill style chosen while a radio button of another one holds the focus:
// the focus coming back to that radio button, by any of the ways a user sees it come back,
// selects nothing.
void ToolPanelTest::returnOfTheFocusSelectsNothing_data() {
    // The rows form a cross product: two focus holders, each with six ways for the focus to leave
    // the form and return, which makes twelve rows.
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("focusReturn");
    for (const char* holder : {"rbnBreakApart", "rbnFDiagonal"})
        for (const char* focusReturn :
             {"Esc closes a menu", "refusal box dismissed", "error box dismissed", "Help and back",
              "About and back", "undo from the menu"})
            QTest::addRow("%s, %s", holder, focusReturn) << holder << focusReturn;
}

void ToolPanelTest::returnOfTheFocusSelectsNothing() {
    QFETCH(QString, holder);
    QFETCH(QString, focusReturn);
    TfrmAbout about;
    TfrmHelp help;
    // The test's own About and Help windows are registered with the form. They are destroyed when
    // the test ends, so they live only for this one case.
    form->SetInfoWindows(&about, &help);
    // Starts a run so that the surface takes presses. The refusal and error rows below press the
    // surface.
    form->btnRunClick(nullptr);
    if (holder == "rbnBreakApart") {
        // Split mode by a click, then palette mode by a press on black, the cell refused for
        // a fill.
        form->cgdColor->SetForegroundIndex(9);
        QTest::mouseClick(form->rbnBreakApart, Qt::LeftButton);
        QTest::mouseClick(form->cgdColor, Qt::LeftButton, {}, CellCentre(0));
    } else {
        // In this branch a style is clicked, and then the solid swatch is pressed. rbnFDiagonal
        // keeps the focus while rbnSolid becomes the checked style.
        QTest::mouseClick(form->rbnFDiagonal, Qt::LeftButton);
        QTest::mouseClick(form->shpSolid, Qt::LeftButton);
    }
    QCOMPARE(Mode(), QStringLiteral("rbnPalette"));
    QVERIFY(form->rbnSolid->isChecked());
    // This is the precondition for the rest of the test: the focus sits on a radio button that is
    // not checked. If the focus returned to it as an ordinary Tab-in, the button could check
    // itself.
    QCOMPARE(FocusedControl(), holder);

    // The answerer handles only a message box, pressing its OK button. For any other modal window
    // it returns false, so that window is not treated as answered.
    const auto closeBox = [](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    };
    // The offscreen platform, unlike a window manager, gives the window back no activation
    // of its own when a message box closes.
    const auto activateForm = [&] {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    };
    const auto comeBack = [&](QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    };
    if (focusReturn == "Esc closes a menu") {
        // Opening the menu by making its action active in the menu bar shows the popup the way a
        // keyboard user would open it.
        form->menuBar()->setActiveAction(form->N10->menuAction());
        QTRY_VERIFY(form->N10->isVisible());
        QTest::keyClick(form->N10, Qt::Key_Escape);
        QTRY_VERIFY(!form->N10->isVisible());
        // One Escape closes the popup but can leave the menu bar holding the focus. A second
        // Escape then returns the focus to the form.
        if (QApplication::focusWidget() == form->menuBar())
            QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    } else if (focusReturn == "refusal box dismissed") {
        // The press at 250,30 on the surface brings up a message box, which is closed with OK.
        QVERIFY(PressAnswering({250, 30}, closeBox));
        activateForm();
    } else if (focusReturn == "error box dismissed") {
        // A picture too small for a snapshot: the press fails with the error box.
        form->imgDiagramm->Picture().Bitmap().Assign(TBitmap(10, 10, clWhite));
        QVERIFY(PressAnswering({5, 5}, closeBox));
        activateForm();
    } else if (focusReturn == "Help and back") {
        form->mnuHelp->trigger();
        comeBack(&help);
    } else if (focusReturn == "About and back") {
        form->mniAbout->trigger();
        comeBack(&about);
    } else if (focusReturn == "undo from the menu") {
        // A snapshot is pushed so that Undo has something to undo. After the undo, the count label
        // is expected to be empty again.
        form->PushUndoSnapshot();
        form->menuBar()->setActiveAction(form->N6->menuAction());
        QTRY_VERIFY(form->N6->isVisible());
        // The Undo item is chosen with Return inside the open menu, and not by calling trigger().
        // This makes the focus go through the menu as it does for a user.
        form->N6->setActiveAction(form->mniUndo);
        QTest::keyClick(form->N6, Qt::Key_Return);
        QTRY_VERIFY(!form->N6->isVisible());
        QCOMPARE(form->lblUndoCount->text(), QString());
    } else {
        QFAIL(qPrintable(focusReturn));
    }
    // QTRY_COMPARE is used because the focus comes back through queued activation events, not
    // within the same call.
    QTRY_COMPARE(FocusedControl(), holder);
    QVERIFY(form->isActiveWindow());
    // The mode and the style must be as they were before the focus left, which shows that the
    // returning focus checked nothing.
    QCOMPARE(Mode(), QStringLiteral("rbnPalette"));
    QVERIFY(form->rbnSolid->isChecked());
}

void ToolPanelTest::paletteDragRaisesOneChangePerNewCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("last");
    // Each row starts at the first cell of a row (0 or 8). The last cell of that row, 7 or 15, is
    // where a drag past the right edge ends.
    QTest::newRow("top row") << 0 << 7;
    QTest::newRow("bottom row") << 1 << 15;
}

void ToolPanelTest::paletteDragRaisesOneChangePerNewCell() {
    QFETCH(int, row);
    QFETCH(int, last);
    TColorGrid* grid = form->cgdColor;
    const int first = row * 8;
    grid->SetForegroundIndex(first);
    QSignalSpy changes(grid, &TColorGrid::Change);
    QList<int> indices;
    // The lambda records the current index at each Change, so the test sees the order of changes,
    // not just their number.
    connect(grid, &TColorGrid::Change, this, [&] { indices << grid->ForegroundIndex(); });

    QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(first));
    // Several moves within a cell count once; the drag runs on past the right edge.
    for (int x = 11; x <= 3 * 22 + 11; x += 5)
        QTest::mouseMove(grid, {x, CellCentre(first).y()});
    QCOMPARE(indices, (QList<int>{first + 1, first + 2, first + 3}));
    // Moves at 400 and 900 lie past the grid's right edge. Both clamp to the last cell of the row,
    // so they add only one more change, which brings the total to 4.
    QTest::mouseMove(grid, {400, CellCentre(first).y()});
    QTest::mouseMove(grid, {900, CellCentre(first).y()});
    QTest::mouseRelease(grid, Qt::LeftButton, {}, {900, CellCentre(first).y()});
    QCOMPARE(grid->ForegroundIndex(), last);
    QCOMPARE(changes.size(), 4);
    // After a left drag the selection cell is the same as the final current cell.
    QCOMPARE(grid->SelectionIndex(), last);
    // Moves after the release pick nothing.
    QTest::mouseMove(grid, CellCentre(first));
    QCOMPARE(grid->ForegroundIndex(), last);
    // A mouse drag on the grid does not give it the focus.
    QVERIFY(!grid->hasFocus());
}

void ToolPanelTest::paletteRightAndMiddlePressMoveOnlyTheSelection_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// The selection cell follows the press and the drag; the current colour stays.
void ToolPanelTest::paletteRightAndMiddlePressMoveOnlyTheSelection() {
    QFETCH(int, button);
    // Dialog mode is chosen so the test can also check that the mode survives. A left press would
    // have switched it to palette mode.
    form->rbnDialog->setChecked(true);
    QSignalSpy changes(form->cgdColor, &TColorGrid::Change);
    QTest::mousePress(form->cgdColor, Qt::MouseButton(button), {}, CellCentre(9));
    QCOMPARE(form->cgdColor->SelectionIndex(), 9);
    // This is a hand-built move whose buttons field reports the held right or middle button, so
    // the grid sees a drag with that button.
    QMouseEvent drag(QEvent::MouseMove, CellCentre(12), form->cgdColor->mapToGlobal(CellCentre(12)),
                     Qt::NoButton, Qt::MouseButton(button), Qt::NoModifier);
    QApplication::sendEvent(form->cgdColor, &drag);
    QCOMPARE(form->cgdColor->SelectionIndex(), 12);
    QTest::mouseRelease(form->cgdColor, Qt::MouseButton(button), {}, CellCentre(12));
    QCOMPARE(form->cgdColor->SelectionIndex(), 12);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(form->cgdColor->ForegroundIndex(), 0);
    QVERIFY(form->rbnDialog->isChecked());
    // The swatches still show black because the current colour never changed.
    for (TShape* swatch : {form->shpSolid, form->shpFDiagonal, form->shpBDiagonal})
        QCOMPARE(swatch->BrushColor(), clBlack);
    QCOMPARE(FocusedControl(), QStringLiteral("speRadial"));
}

void ToolPanelTest::paletteKeyboard_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("changes");
    const int left = Qt::Key_Left, right = Qt::Key_Right, up = Qt::Key_Up, down = Qt::Key_Down;
    const int space = Qt::Key_Space, home = Qt::Key_Home, end = Qt::Key_End, f = Qt::Key_F;
    // In the rows, "selection" is the index of the selection cell, "current" is the current colour
    // index, and "changes" is the number of Change signals. The grid has 16 cells in two rows of
    // 8.
    QTest::newRow("right") << QList<int>{right} << 1 << 0 << 0;
    // Left from cell 0 wraps to cell 15.
    QTest::newRow("left wraps to the last cell") << QList<int>{left} << 15 << 0 << 0;
    QTest::newRow("down to the other row") << QList<int>{right, down} << 9 << 0 << 0;
    // Up from cell 0 in the top row goes to cell 8, the same column in the bottom row.
    QTest::newRow("up wraps between the rows") << QList<int>{up} << 8 << 0 << 0;
    QTest::newRow("space steps on") << QList<int>{space, space} << 2 << 0 << 0;
    // End goes to cell 15, and Right from there wraps to cell 0.
    QTest::newRow("right wraps past the last cell") << QList<int>{end, right} << 0 << 0 << 0;
    QTest::newRow("end then F") << QList<int>{end, f} << 15 << 15 << 1;
    // End then F makes 15 current, which is one change. Home then F makes 0 current, which is a
    // second change.
    QTest::newRow("home then F") << QList<int>{end, f, home, f} << 0 << 0 << 2;
    // F on a cell that is already current raises no Change.
    QTest::newRow("F on the current cell") << QList<int>{f} << 0 << 0 << 0;
}

void ToolPanelTest::paletteKeyboard() {
    QFETCH(QList<int>, keys);
    QFETCH(int, selection);
    QFETCH(int, current);
    QFETCH(int, changes);
    // The grid is reached from btnOpen by the arrow keys, as the user reaches it.
    form->btnOpen->setFocus(Qt::TabFocusReason);
    // This reaches the grid from btnOpen by arrow keys. The test therefore depends on the grid
    // being the neighbour up and to the left of btnOpen.
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Up);
    QCOMPARE(FocusedControl(), QStringLiteral("cgdColor"));
    // Split mode is checked after the grid has the focus. The mode then stays only in rows that
    // raise no Change, and any F that changes the colour moves the mode to palette.
    form->rbnBreakApart->setChecked(true);
    QSignalSpy changed(form->cgdColor, &TColorGrid::Change);
    for (int key : keys)
        PressKey(key);
    QCOMPARE(FocusedControl(), QStringLiteral("cgdColor"));
    QCOMPARE(form->cgdColor->SelectionIndex(), selection);
    QCOMPARE(form->cgdColor->ForegroundIndex(), current);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(form->rbnBreakApart->isChecked(), changes == 0);

    // Tab leaves the grid for the next tab stop.
    PressKey(Qt::Key_Tab);
    QVERIFY(FocusedControl() != QStringLiteral("cgdColor"));
}

void ToolPanelTest::paletteChangeRecoloursSwatchesAtOnce() {
    // Cell 12 is the blue colour (clBlue).
    QTest::mouseClick(form->cgdColor, Qt::LeftButton, {}, CellCentre(12));
    // Each swatch has repainted before the handler returned.
    for (TShape* swatch : {form->shpSolid, form->shpFDiagonal, form->shpBDiagonal}) {
        QCOMPARE(swatch->BrushColor(), clBlue);
        // A grab renders the widget now. A stale pixel here would mean the swatch had not
        // repainted when the click handler returned.
        const QImage shown = swatch->grab().toImage();
        // The corner pixel is black on every swatch. The colour check is made on the centre of the
        // solid swatch, not at its corner.
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    }
    const QImage solid = form->shpSolid->grab().toImage();
    QCOMPARE(solid.pixelColor(solid.width() / 2, solid.height() / 2), QColor(0, 0, 255));
}

void ToolPanelTest::swatchPressRunsTheClickHandler_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("after");
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("dialog mode, hatch") << "rbnDialog" << "shpFDiagonal" << int(Qt::LeftButton) << "rbnFDiagonal" << "rbnDialog";
    QTest::newRow("split mode, hatch") << "rbnBreakApart" << "shpFDiagonal" << int(Qt::LeftButton) << "rbnFDiagonal" << "rbnPalette";
    QTest::newRow("split mode, selected style") << "rbnBreakApart" << "shpSolid" << int(Qt::LeftButton) << "rbnSolid" << "rbnPalette";
    QTest::newRow("right button") << "rbnBreakApart" << "shpBDiagonal" << int(Qt::RightButton) << "rbnBDiagonal" << "rbnPalette";
    QTest::newRow("middle button") << "rbnPalette" << "shpBDiagonal" << int(Qt::MiddleButton) << "rbnBDiagonal" << "rbnPalette";
    // clang-format on
}

void ToolPanelTest::swatchPressRunsTheClickHandler() {
    QFETCH(QString, mode);
    QFETCH(QString, swatch);
    QFETCH(int, button);
    QFETCH(QString, style);
    QFETCH(QString, after);
    Radio(mode)->setChecked(true);
    // Only a press is sent and no release. The click handler is expected to run on the press
    // itself, and for any mouse button.
    QTest::mousePress(form->findChild<TShape*>(swatch), Qt::MouseButton(button));
    QVERIFY(Radio(style)->isChecked());
    QCOMPARE(Mode(), after);
    // The focus moves to rbnPalette only when the press took the form out of split mode. Otherwise
    // it stays where init and the fixture left it.
    QCOMPARE(FocusedControl(),
             mode == "rbnBreakApart" ? QStringLiteral("rbnPalette") : QStringLiteral("speRadial"));
}

void ToolPanelTest::pointerOverTheSurface() {
    TImage* surface = form->imgDiagramm;
    // Before a run the surface shows the plain arrow.
    MoveOver(surface, {100, 100});
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);

    form->btnRunClick(nullptr);
    MoveOver(surface, {120, 100});
    // During a run in palette mode the surface shows a custom bitmap cursor whose hot spot is at
    // its top-left corner.
    QCOMPARE(surface->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(surface->cursor().hotSpot(), QPoint(0, 0));

    // A new mode shows at the next move.
    form->rbnBreakApart->setChecked(true);
    // Changing the mode alone does not update the cursor. Only the next move over the surface
    // does.
    QCOMPARE(surface->cursor().shape(), Qt::BitmapCursor);
    MoveOver(surface, {130, 100});
    QCOMPARE(surface->cursor().shape(), Qt::CrossCursor);

    form->rbnDialog->setChecked(true);
    MoveOver(surface, {140, 100});
    QCOMPARE(surface->cursor().shape(), Qt::BitmapCursor);
}

// The pointer rests on the disabled surface while Ctrl+N enables it: the next move shows the
// mode's cursor. The moves come through the window, as the window system delivers them.
void ToolPanelTest::pointerOverASurfaceEnabledUnderIt() {
    QWindow* window = form->windowHandle();
    // The point 100,100 on the surface is turned into form coordinates, because the moves go to
    // the window as a whole and not to the surface.
    const QPoint at = form->imgDiagramm->mapTo(form.get(), QPoint(100, 100));
    QTest::mouseMove(window, at);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

    // The comment above this test gives Ctrl+N as what this action answers to. After it the
    // surface is enabled under a pointer that has not moved.
    form->N4->trigger();
    QTest::mouseMove(window, at + QPoint(1, 0));
    // The cursor is read from the QWindow, because this is what the window system shows for the
    // widget under the pointer.
    QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
    form->rbnBreakApart->setChecked(true);
    QTest::mouseMove(window, at + QPoint(2, 0));
    QCOMPARE(window->cursor().shape(), Qt::CrossCursor);
}

// Each palette cell is read out by its colour's name, the current one as checked and
// selected; the surface tells what a press does in the selected mode.
void ToolPanelTest::assistiveTechnologyNames_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("press");
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("palette mode, black") << "rbnPalette" << 0 << "Нажатие заливает сегмент текущим цветом основной палитры";
    QTest::newRow("palette mode, red") << "rbnPalette" << 9 << "Нажатие заливает сегмент текущим цветом основной палитры";
    QTest::newRow("dialog mode") << "rbnDialog" << 15 << "Нажатие заливает сегмент цветом, выбранным в диалоге выбора цвета";
    QTest::newRow("split mode") << "rbnBreakApart" << 4 << "Нажатие разбивает сегмент дополнительной радиальной линией";
    // clang-format on
}

void ToolPanelTest::assistiveTechnologyNames() {
    QFETCH(QString, mode);
    QFETCH(int, current);
    QFETCH(QString, press);
    // The expected accessible names of the 16 cells in index order, compared exactly as written.
    const QStringList names{"черный",      "бордовый",   "зеленый",      "оливковый",
                            "темно-синий", "фиолетовый", "сине-зеленый", "серебристый",
                            "серый",       "красный",    "ярко-зеленый", "желтый",
                            "синий",       "фуксия",     "голубой",      "белый"};
    form->cgdColor->SetForegroundIndex(current);
    Radio(mode)->setChecked(true);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->cgdColor);
    QVERIFY(grid);
    // The grid exposes one accessible child per cell.
    QCOMPARE(grid->childCount(), 16);
    for (int index = 0; index < 16; ++index) {
        QAccessibleInterface* cell = grid->child(index);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), names[index]);
        QCOMPARE(cell->state().checked, index == current);
        QCOMPARE(cell->state().selected, index == current);
        // Only the current cell has a description; all the others have an empty one.
        QCOMPARE(cell->text(QAccessible::Description).isEmpty(), index != current);
        QCOMPARE(grid->indexOfChild(cell), index);
        const QPoint centre = form->cgdColor->mapToGlobal(CellCentre(index));
        // childAt takes screen coordinates, hence the mapToGlobal of each cell centre. Each point
        // must resolve to the same interface object that child() returned.
        QCOMPARE(grid->childAt(centre.x(), centre.y()), cell);
    }
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(form->imgDiagramm);
    QCOMPARE(surface->text(QAccessible::Name), QStringLiteral("Диаграмма"));
    // The surface's description depends on the mode alone. The two palette rows with different
    // current colours expect the same text.
    QCOMPARE(surface->text(QAccessible::Description), press);
}

void ToolPanelTest::multiDragCursorIsDrawnForTheScreen_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << qreal(1);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2);
    QTest::newRow("3") << qreal(3);
}

void ToolPanelTest::multiDragCursorIsDrawnForTheScreen() {
    QFETCH(qreal, ratio);
    const QCursor cursor = MultiDragCursor(ratio);
    const QPixmap pixmap = cursor.pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // The cursor is drawn at 32 logical pixels a side. At ratio 1.5 the side is ceil(48) = 48
    // device pixels, and at ratio 3 it is 96.
    const int side = qCeil(32 * ratio);
    QCOMPARE(pixmap.size(), QSize(side, side));
    QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The tip is at the hot spot; the arrow is white inside a black outline.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    // The coordinates scale with the ratio. At ratio 1.5, the white interior point at 2,8 becomes
    // 3,12.
    QCOMPARE(image.pixelColor(qRound(2 * ratio), qRound(8 * ratio)), QColor(Qt::white));
    // The top-right corner is fully transparent, away from the arrow.
    QCOMPARE(image.pixelColor(side - 1, 0).alpha(), 0);
    // Drawn at the screen's own resolution: at whole ratios every pixel is fully opaque or
    // fully transparent, so no edge is blurred by scaling.
    if (ratio == std::floor(ratio)) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int alpha = image.pixelColor(x, y).alpha();
                QVERIFY2(alpha == 0 || alpha == 255, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }
    // The sheets lie below the arrow to the right.
    int sheetPixels = 0;
    // This counts the fully opaque pixels in the region below and to the right of the arrow's
    // point. At ratio 2 the region starts at 24,28 of a 64-pixel square and must hold more than
    // 400 such pixels.
    for (int y = qRound(14 * ratio); y < side; ++y)
        for (int x = qRound(12 * ratio); x < side; ++x)
            sheetPixels += image.pixelColor(x, y).alpha() == 255;
    QVERIFY(sheetPixels > 100 * ratio * ratio);
}

void ToolPanelTest::colourDialogStartsOnMoneyGreenAndKeepsCustomColoursOnlyWhenAccepted() {
    QColor shown;
    // The returned answerer copies the chosen colour, the button and the custom colour, but refers
    // to "shown" by reference. Each use then records the colour the dialog opened on.
    const auto answer = [&](const QColor& choose, QDialogButtonBox::StandardButton button,
                            const QColor& custom) {
        return [&shown, choose, button, custom](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (!dialog)
                return false;
            shown = dialog->currentColor();
            dialog->setCurrentColor(choose);
            // The custom colour is set while the dialog is open. Whether it survives then depends
            // only on the button that closes the dialog.
            QColorDialog::setCustomColor(0, custom);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(button), Qt::LeftButton);
            return true;
        };
    };
    // A known custom colour is set before the first use, so the checks can tell a kept change from
    // a discarded one.
    QColorDialog::setCustomColor(0, QColor(1, 2, 3));
    {
        ModalAnswerer answerer(answer(QColor(10, 20, 30), QDialogButtonBox::Ok, QColor(4, 5, 6)));
        QVERIFY(form->dlgColor->Execute());
        QVERIFY(answerer.Answered());
    }
    // The first use opens on 192,220,192, the colour the chooser starts on before any choice.
    QCOMPARE(shown, QColor(192, 220, 192));
    QCOMPARE(form->dlgColor->Color(), RgbColor(10, 20, 30));
    QCOMPARE(QColorDialog::customColor(0), QColor(4, 5, 6));
    {
        ModalAnswerer answerer(
            answer(QColor(200, 0, 0), QDialogButtonBox::Cancel, QColor(7, 8, 9)));
        // A cancelled use returns false and keeps both the chosen colour and custom colour 0 from
        // the earlier accept.
        QVERIFY(!form->dlgColor->Execute());
    }
    // The dialog opens on the last accepted colour, 10,20,30, and not on the starting colour.
    QCOMPARE(shown, QColor(10, 20, 30));
    QCOMPARE(form->dlgColor->Color(), RgbColor(10, 20, 30));
    QCOMPARE(QColorDialog::customColor(0), QColor(4, 5, 6));
    {
        ModalAnswerer answerer(answer(QColor(0, 0, 1), QDialogButtonBox::Ok, QColor(4, 5, 6)));
        QVERIFY(form->dlgColor->Execute());
    }
    // After the cancel, the dialog still opens on 10,20,30. The cancelled 200,0,0 was not kept as
    // the start for the next use.
    QCOMPARE(shown, QColor(10, 20, 30));
    QCOMPARE(form->dlgColor->Color(), RgbColor(0, 0, 1));
}

// Whenever it is first made, there is one chooser for the whole run, a modal child window of
// the main window, shown again on each use.
void ToolPanelTest::colourDialogIsOneModalWindowOfTheMainWindow() {
    QList<QColorDialog*> shown;
    // The three uses alternate accept, cancel and accept, and each must return true only for OK.
    for (const QDialogButtonBox::StandardButton button :
         {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        // The answerer records the dialog object it was shown, so the three uses can be compared
        // by pointer.
        ModalAnswerer answerer([&shown, button](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (!dialog)
                return false;
            shown.append(dialog);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(button),
                              Qt::LeftButton);
            return true;
        });
        QCOMPARE(form->dlgColor->Execute(), button == QDialogButtonBox::Ok);
        QVERIFY(answerer.Answered());
    }
    QCOMPARE(shown.size(), 3);
    // All three uses showed the same QColorDialog object, and the form has only one such child.
    QCOMPARE(shown[1], shown[0]);
    QCOMPARE(shown[2], shown[0]);
    QCOMPARE(form->findChildren<QColorDialog*>().size(), 1);
    QCOMPARE(shown[0]->parentWidget(), form.get());
    QCOMPARE(shown[0]->objectName(), QStringLiteral("dlgColor"));
    QVERIFY(shown[0]->isModal());
    // The Qt dialog is required rather than a native one, so the test can find its button box and
    // press the buttons.
    QVERIFY(shown[0]->testOption(QColorDialog::DontUseNativeDialog));
}

QTEST_MAIN(ToolPanelTest)
#include "ToolPanelTest.moc"
