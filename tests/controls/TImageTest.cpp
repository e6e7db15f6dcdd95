// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TImage.h"

#include "PaintCounter.h"
#include "controls/PixelExactControl.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cmath>

using namespace kvarnet;

namespace {

// Neighbouring pixels differ strongly in red, so any smoothing or misplaced row shows.
TColor PatternColor(int x, int y) {
    // Red flips between 0x00 and 0xFF like a chessboard, and green and blue hold the low bytes of
    // x and y; for example (3, 4) gives red 0xFF, green 3 and blue 4.
    return RgbColor((x + y) % 2 ? 0xFF : 0x00, static_cast<std::uint8_t>(x),
                    static_cast<std::uint8_t>(y));
}

// Fills a width × height bitmap with PatternColor, pixel by pixel; 0 × 0 gives an empty bitmap.
TBitmap PatternBitmap(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, PatternColor(x, y));
    return bitmap;
}

// The window's background colour, expected wherever the picture does not cover the control.
constexpr QRgb kBackground = qRgb(0x12, 0x34, 0x56);

} // namespace

class TImageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void screenScale();
    void showsPictureUnscaledOverBackground_data();
    void showsPictureUnscaledOverBackground();
    void repaintsOncePerCommand();
    void reportsPicturePixelsWhileEnabled_data();
    void reportsPicturePixelsWhileEnabled();
    void fractionalPositionsFallOnTheirPixel_data();
    void fractionalPositionsFallOnTheirPixel();

private:
    QWidget* window_ = nullptr;
    TImage* image_ = nullptr;
};

// Installs PressRedirect once, on the application, for all tests of the run.
void TImageTest::initTestCase() {
    // As the program does where it starts.
    qApp->installEventFilter(new PressRedirect(qApp));
}

void TImageTest::init() {
    window_ = new QWidget;
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, QColor(kBackground));
    window_->setPalette(palette);
    window_->resize(520, 520);
    image_ = new TImage(window_);
    image_->setGeometry(11, 8, 500, 500);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void TImageTest::cleanup() {
    delete window_;
}

// The second run of this test sets QT_SCALE_FACTOR; make sure it really took effect.
void TImageTest::screenScale() {
    // Without QT_SCALE_FACTOR the control must be at a ratio of exactly 1.0.
    const double expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
    QCOMPARE(image_->devicePixelRatioF(), expected);
}

void TImageTest::showsPictureUnscaledOverBackground_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("empty");
    // "empty slot" installs no picture at all, and "0 x 0 bitmap" installs an empty one; both must
    // show only background.
    QTest::newRow("empty slot") << 0 << 0 << true;
    QTest::newRow("0 x 0 bitmap") << 0 << 0 << false;
    QTest::newRow("500 x 500") << 500 << 500 << false;
    QTest::newRow("smaller, 300 x 200") << 300 << 200 << false;
    // A picture larger than the control is cut off at 500 × 500 from its top-left corner, not
    // shrunk to fit.
    QTest::newRow("larger, 800 x 600") << 800 << 600 << false;
    QTest::newRow("narrow and tall, 1 x 700") << 1 << 700 << false;
}

void TImageTest::showsPictureUnscaledOverBackground() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, empty);
    if (!empty)
        image_->Picture().Install(PatternBitmap(width, height));

    const QImage shot = image_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = image_->devicePixelRatioF();
    // The grab is in device pixels, so at a ratio of 1.5 it is 750 × 750.
    QCOMPARE(shot.size(), QSize(500, 500) * ratio);
    for (int row = 0; row < shot.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(row));
        // Each device row shows the logical row it starts in: at a ratio of 1.5, device row 2
        // gives floor(2 / 1.5) = 1, so the pattern must be drawn unscaled and unsmoothed.
        const int y = static_cast<int>(std::floor(row / ratio));
        for (int column = 0; column < shot.width(); ++column) {
            const int x = static_cast<int>(std::floor(column / ratio));
            const QRgb expected =
                x < width && y < height ? TBitmap::ToPixel(PatternColor(x, y)) : kBackground;
            // Stops at the first wrong device pixel and names it with both values in hex, rather
            // than failing on up to 250 000 pixels.
            if (line[column] != expected)
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2): %3 instead of %4")
                                     .arg(column)
                                     .arg(row)
                                     .arg(line[column], 8, 16)
                                     .arg(expected, 8, 16)));
        }
    }
}

void TImageTest::repaintsOncePerCommand() {
    PaintCounter counter;
    image_->installEventFilter(&counter);
    TCanvas& canvas = image_->Picture().Canvas();
    // Waits for the first paint after showing and lets late ones pass, then resets the count, so
    // only paints caused by the drawing below are counted.
    QTRY_VERIFY(counter.paints > 0);
    QTest::qWait(50);
    counter.paints = 0;

    canvas.Pen.Color = clBlack;
    // 49 MoveTo and LineTo pairs plus one Ellipse make 99 canvas commands in a row without
    // returning to the event loop; together they must bring exactly one paint.
    for (int k = 1; k < 50; ++k) {
        canvas.MoveTo(250, 250);
        canvas.LineTo(5 * k, 0);
    }
    canvas.Ellipse(0, 0, 500, 500);
    QTRY_COMPARE(counter.paints, 1);
    // Waits a little longer to be sure no second, late paint follows.
    QTest::qWait(50);
    QCOMPARE(counter.paints, 1);
}

void TImageTest::reportsPicturePixelsWhileEnabled_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("shift");
    QTest::addColumn<QPoint>("hover");
    // One row a line; the formatter would wrap the long rows.
    // clang-format off
    QTest::newRow("left press") << true << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(30, 40);
    // Hovers over the last row at the left edge, (0, 499), and presses with the right button and
    // Shift held.
    QTest::newRow("right press with Shift") << true << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(0, 499);
    // A disabled control must report neither the press nor the earlier move.
    QTest::newRow("disabled") << false << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(300, 200);
    // clang-format on
}

void TImageTest::reportsPicturePixelsWhileEnabled() {
    QFETCH(bool, enabled);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, shift);
    QFETCH(QPoint, hover);
    image_->setEnabled(enabled);
    QSignalSpy downs(image_, &TImage::MouseDown);
    QSignalSpy moves(image_, &TImage::MouseMove);

    // Through the window, as the platform delivers them: a move without a button held
    // reaches the control only because it tracks the mouse.
    QWindow* window = window_->windowHandle();
    // Positions are mapped from control to window coordinates, since the window receives them as
    // the platform would deliver them.
    QTest::mouseMove(window, image_->mapTo(window_, hover));
    QTest::mousePress(window, button, shift, image_->mapTo(window_, QPoint(10, 20)));
    QTest::mouseRelease(window, button, shift, image_->mapTo(window_, QPoint(10, 20)));

    if (!enabled) {
        QCOMPARE(downs.count(), 0);
        QCOMPARE(moves.count(), 0);
        return;
    }
    QCOMPARE(downs.count(), 1);
    // The press arguments are the button, the modifiers and then x and y in picture pixels.
    const QList<QVariant> down = downs.takeFirst();
    QCOMPARE(down.at(0).value<Qt::MouseButton>(), button);
    QCOMPARE(down.at(1).value<Qt::KeyboardModifiers>(), shift);
    QCOMPARE(down.at(2).toInt(), 10);
    QCOMPARE(down.at(3).toInt(), 20);
    QVERIFY(!moves.isEmpty());
    const QList<QVariant> move = moves.takeFirst();
    // The first move reported is the hover before the press, with x and y at arguments 1 and 2.
    QCOMPARE(QPoint(move.at(1).toInt(), move.at(2).toInt()), hover);
}

void TImageTest::fractionalPositionsFallOnTheirPixel_data() {
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");
    // A fractional position falls on the pixel that contains it, so 10.75 still reports pixel 10.
    QTest::newRow("left half of a pixel") << QPointF(10.25, 20.0) << QPoint(10, 20);
    QTest::newRow("right half of a pixel") << QPointF(10.75, 20.5) << QPoint(10, 20);
    QTest::newRow("last pixel") << QPointF(499.5, 499.99) << QPoint(499, 499);
    // Rounds down and not toward zero: -0.5 lies in pixel -1, left of the control, which a drag
    // can reach.
    QTest::newRow("left of the control while dragging") << QPointF(-0.5, 3.5) << QPoint(-1, 3);
}

void TImageTest::fractionalPositionsFallOnTheirPixel() {
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QSignalSpy downs(image_, &TImage::MouseDown);
    QSignalSpy moves(image_, &TImage::MouseMove);
    const QPointF global = image_->mapToGlobal(position);

    // Sent straight to the control and not through the window, so the fractional position reaches
    // it unchanged.
    QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(image_, &press);
    QMouseEvent move(QEvent::MouseMove, position, global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(image_, &move);

    QCOMPARE(downs.count(), 1);
    QCOMPARE(QPoint(downs.at(0).at(2).toInt(), downs.at(0).at(3).toInt()), pixel);
    QCOMPARE(moves.count(), 1);
    QCOMPARE(QPoint(moves.at(0).at(1).toInt(), moves.at(0).at(2).toInt()), pixel);
}

QTEST_MAIN(TImageTest)
#include "TImageTest.moc"
