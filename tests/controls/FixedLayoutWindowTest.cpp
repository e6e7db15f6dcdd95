// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/FixedLayoutWindow.h"

#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace kvarnet;

namespace {

// Only this rectangle's top-left corner, (40, 30), is checked, as the window's position before it
// is shown; the window's size is checked against kExtent and not against this 300 × 200.
constexpr QRect kBounds(40, 30, 300, 200);
// Taller than the 150 pixels the scrolling test shrinks the window to, so the vertical bar is
// given a range there.
constexpr QSize kExtent(400, 260);

} // namespace

class FixedLayoutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void clientKeepsItsExtent();
    void fitsExtentAndMenuBarBeforeFrameIsKnown();
    void scrollsByBarsOnlyNeverByWheelOrKeys_data();
    void scrollsByBarsOnlyNeverByWheelOrKeys();
};

void FixedLayoutWindowTest::clientKeepsItsExtent() {
    FixedLayoutWindow window(kBounds, kExtent);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shrinking below 400 × 260 and then growing well past it must both leave the client at
    // exactly kExtent.
    window.resize(200, 150);
    QCOMPARE(window.Client()->size(), kExtent);
    window.resize(900, 700);
    QCOMPARE(window.Client()->size(), kExtent);
}

void FixedLayoutWindowTest::fitsExtentAndMenuBarBeforeFrameIsKnown() {
    FixedLayoutWindow window(kBounds, kExtent);
    window.menuBar()->addMenu(QStringLiteral("Файл"));
    // The position comes from the bounds given to the constructor, already before the window is
    // shown.
    QCOMPARE(window.pos(), kBounds.topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Offscreen windows have no frame: the window holds the extent and the menu bar.
    QCOMPARE(window.width(), kExtent.width());
    // For example a menu bar hint of 22 pixels makes the expected height 260 + 22 = 282.
    QCOMPARE(window.height(), kExtent.height() + window.menuBar()->sizeHint().height());
}

void FixedLayoutWindowTest::scrollsByBarsOnlyNeverByWheelOrKeys_data() {
    QTest::addColumn<int>("key");
    // A key of 0 stands for a downward wheel notch sent to the viewport, not for a key press.
    QTest::newRow("wheel") << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("End") << int(Qt::Key_End);
}

void FixedLayoutWindowTest::scrollsByBarsOnlyNeverByWheelOrKeys() {
    QFETCH(int, key);
    FixedLayoutWindow window(kBounds, kExtent);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(200, 150);
    QScrollBar* bar = window.Scroller()->verticalScrollBar();
    // Waits until the shrunk window has given the bar a range; with a maximum of 0 the later
    // comparison with 0 would hold whatever the wheel or key did.
    QTRY_VERIFY(bar->maximum() > 0);
    QWidget* viewport = window.Scroller()->viewport();
    if (key == 0) {
        const QPointF at = viewport->rect().center();
        // An angle delta of (0, -120) is one wheel notch turned toward the user, which would
        // scroll down by default.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    } else {
        QTest::keyClick(window.Scroller(), Qt::Key(key));
    }
    // The wheel or key must have left the bar at its top.
    QCOMPARE(bar->value(), 0);
    // Moving the bar itself must still scroll, so the blocked input above is not simply a missing
    // range.
    bar->setValue(bar->maximum());
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(FixedLayoutWindowTest)
#include "FixedLayoutWindowTest.moc"
