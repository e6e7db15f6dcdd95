// A press whose snapshot cannot get memory fails through the error box before anything is
// drawn, and the history and the picture stay as they were. Large allocations are made to
// fail on demand by replacing the global operator new, so this is a program of its own.
#include "ModalAnswerer.h"
#include "app/ApplicationTitle.h"
#include "app/TColorGrid.h"
#include "app/TImage.h"
#include "app/TfrmMain.h"
#include "drawing/TBitmap.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// The replacements allocate with malloc and free with free, which the compiler cannot see
// when it inlines them into a new-expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// While set, every allocation of at least this many bytes fails. A snapshot of these presses
// needs blocks of over a hundred kilobytes; the widgets, events and the error box need far
// smaller ones.
std::size_t gFailFrom = 0;
} // namespace

void* operator new(std::size_t size) {
    if (gFailFrom != 0 && size >= gFailFrom)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

using namespace kvarnet;

class OutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressFailsBeforeDrawingAndLosesNothing_data();
    void pressFailsBeforeDrawingAndLosesNothing();

private:
    std::unique_ptr<TfrmMain> form;
};

void OutOfMemoryTest::init() {
    form = std::make_unique<TfrmMain>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->btnRun, Qt::LeftButton);
    QTest::mouseClick(form->cgdColor, Qt::LeftButton, {}, TColorGrid::CellRect(9).center());
}

void OutOfMemoryTest::cleanup() {
    gFailFrom = 0;
    form.reset();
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
            gFailFrom = 0;
            text = box->text();
            icon = box->icon();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        gFailFrom = 100 * 1024;
        QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(250, 270));
        gFailFrom = 0;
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
