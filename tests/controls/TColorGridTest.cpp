// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The palette grid's hit test: cells of 22 × 24 pixels, a point outside the grid taken to the
// nearest cell of its edge.
#include "controls/TColorGrid.h"

#include <QTest>

using kvarnet::TColorGrid;

class TColorGridTest : public QObject {
    Q_OBJECT

private slots:
    void hitTestClampsIntoTheGrid_data();
    void hitTestClampsIntoTheGrid();
};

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

QTEST_MAIN(TColorGridTest)
#include "TColorGridTest.moc"
