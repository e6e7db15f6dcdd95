// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// A press whose snapshot cannot get memory fails through the error box before anything is
// drawn, and the history and the picture stay as they were. Large allocations are made to
// fail on demand by replacing the global operator new, so this is a program of its own; a
// snapshot of these presses needs blocks of over a hundred kilobytes, the widgets, events and
// the error box far smaller ones.
#include "AllocationFailures.h"
#include "MainWindowFixture.h"
#include "ModalAnswerer.h"
#include "app/TfrmMain.h"
#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "drawing/TBitmap.h"
#include "shell/ApplicationTitle.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>

using namespace kvarnet;

class OutOfMemoryTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressFailsBeforeDrawingAndLosesNothing_data();
    void pressFailsBeforeDrawingAndLosesNothing();

private:
};

void OutOfMemoryTest::init() {
    QVERIFY(OpenWindow());
    QTest::mouseClick(form->btnRun, Qt::LeftButton);
    QTest::mouseClick(form->cgdColor, Qt::LeftButton, {}, TColorGrid::CellRect(9).center());
}

void OutOfMemoryTest::cleanup() {
    FailAllocationsFrom(0);
    CloseWindow();
}

void OutOfMemoryTest::pressFailsBeforeDrawingAndLosesNothing_data() {
    QTest::addColumn<int>("earlierPresses");
    QTest::newRow("first snapshot") << 0;
    QTest::newRow("snapshot kept as a difference") << 2;
}

void OutOfMemoryTest::pressFailsBeforeDrawingAndLosesNothing() {
    QFETCH(int, earlierPresses);
    for (int i = 0; i < earlierPresses; ++i)
        QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(250, 25 + i * 450));
    const QString counter = form->lblUndoCount->text();
    const TBitmap before(*form->imgDiagramm->Picture().Current());

    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    {
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            FailAllocationsFrom(0);
            text = box->text();
            icon = box->icon();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        FailAllocationsFrom(100 * 1024);
        QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(250, 270));
        FailAllocationsFrom(0);
        QVERIFY(answerer.Answered());
    }
    QCOMPARE(text, QStringLiteral("Out of memory."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(form->lblUndoCount->text(), counter);
    const TBitmap& after = *form->imgDiagramm->Picture().Current();
    for (int y = 0; y < 500; ++y)
        QVERIFY(std::memcmp(after.ScanLine(y), before.ScanLine(y), 500 * 4) == 0);

    // With memory back the same press works, and every earlier snapshot is still there.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(250, 270));
    QCOMPARE(form->lblUndoCount->text(), QString::number(earlierPresses + 1));
    QCOMPARE(form->imgDiagramm->Picture().Current()->Pixel(250, 270), clRed);
    QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    for (int y = 0; y < 500; ++y)
        QVERIFY(std::memcmp(form->imgDiagramm->Picture().Current()->ScanLine(y), before.ScanLine(y),
                            500 * 4) == 0);
}

QTEST_MAIN(OutOfMemoryTest)
#include "OutOfMemoryTest.moc"
