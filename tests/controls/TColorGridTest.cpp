// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The palette grid's hit test: cells of 22 × 24 pixels, a point outside the grid taken to the
// nearest cell of its edge. What a screen reader is told as the selection cell moves.
#include "controls/TColorGrid.h"

#include "AccessibleEvents.h"

#include <QTest>

using kvarnet::TColorGrid;

class TColorGridTest : public QObject {
    Q_OBJECT

private slots:
    void hitTestClampsIntoTheGrid_data();
    void hitTestClampsIntoTheGrid();
    void keysAnnounceTheCellTheyReach_data();
    void keysAnnounceTheCellTheyReach();
    void focusAnnouncesTheSelectionCell();
};

namespace {

// The grid alone in a shown window, its selection cell put on a cell by a right click, which
// picks nothing.
struct Host {
    QWidget window;
    TColorGrid* grid = new TColorGrid(&window);

    explicit Host(int selection) {
        grid->setGeometry(10, 10, 176, 48);
        window.resize(200, 70);
        window.show();
        window.activateWindow();
        QTest::mouseClick(grid, Qt::RightButton, {}, TColorGrid::CellRect(selection).center());
    }
};

} // namespace

void TColorGridTest::hitTestClampsIntoTheGrid_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("index");
    QTest::newRow("top left") << QPoint(0, 0) << 0;
    QTest::newRow("last pixel of cell 0") << QPoint(21, 23) << 0;
    QTest::newRow("first pixel of cell 9") << QPoint(22, 24) << 9;
    QTest::newRow("bottom right") << QPoint(175, 47) << 15;
    QTest::newRow("left of the grid") << QPoint(-50, 30) << 8;
    QTest::newRow("above the grid") << QPoint(100, -9) << 4;
    QTest::newRow("below right") << QPoint(500, 500) << 15;
    QTest::newRow("right of the top row") << QPoint(176, 23) << 7;
}

void TColorGridTest::hitTestClampsIntoTheGrid() {
    QFETCH(QPoint, at);
    QFETCH(int, index);
    QCOMPARE(TColorGrid::IndexAt(at), index);
}

void TColorGridTest::keysAnnounceTheCellTheyReach_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("reached");
    QTest::newRow("right") << 0 << int(Qt::Key_Right) << "бордовый";
    QTest::newRow("left round to the end") << 0 << int(Qt::Key_Left) << "белый";
    QTest::newRow("down to the second row") << 2 << int(Qt::Key_Down) << "ярко-зеленый";
    QTest::newRow("up round to the first row") << 9 << int(Qt::Key_Up) << "бордовый";
    QTest::newRow("space") << 3 << int(Qt::Key_Space) << "темно-синий";
    QTest::newRow("home") << 5 << int(Qt::Key_Home) << "черный";
    QTest::newRow("end") << 5 << int(Qt::Key_End) << "белый";
}

// As in the toolkit's own lists, the cell the keys reach takes the focus for assistive
// technology, the grid keeping it for the keyboard.
void TColorGridTest::keysAnnounceTheCellTheyReach() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, reached);
    Host host(from);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.grid->setFocus(Qt::OtherFocusReason);
    AccessibleEvents events;
    QTest::keyClick(host.grid, Qt::Key(key));
    const QList<AccessibleEvents::Event> focus = events.Of(QAccessible::Focus);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus.last().role, QAccessible::ListItem);
    QCOMPARE(focus.last().name, reached);
    QCOMPARE(host.grid->ForegroundIndex(), 0);
}

void TColorGridTest::focusAnnouncesTheSelectionCell() {
    Host host(3);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    AccessibleEvents events;
    host.grid->setFocus(Qt::OtherFocusReason);
    QCOMPARE(events.Focused().last(), "оливковый");
    // A cell picked by the mouse while the grid has the focus is announced too.
    events.Clear();
    QTest::mouseClick(host.grid, Qt::LeftButton, {}, TColorGrid::CellRect(12).center());
    QCOMPARE(events.Focused(), QStringList({"синий"}));
}

QTEST_MAIN(TColorGridTest)
#include "TColorGridTest.moc"
