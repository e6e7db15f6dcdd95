// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/PixelExactControl.h"

#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "controls/TShape.h"
#include "drawing/TBitmap.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <optional>

using namespace kvarnet;

namespace {

// Every picture pixel in its own colour: the column in green and red, the row in blue and red.
TColor PixelColor(int x, int y) {
    return RgbColor(static_cast<std::uint8_t>(x >> 8 | (y >> 8) << 4), static_cast<std::uint8_t>(x),
                    static_cast<std::uint8_t>(y));
}

// The picture pixel shown in a colour, or nothing for the window's background.
std::optional<QPoint> PixelOfColor(QRgb color) {
    if ((qRed(color) & 0xEE) != 0)
        return std::nullopt;
    return QPoint((qRed(color) & 0x0F) << 8 | qGreen(color),
                  (qRed(color) >> 4) << 8 | qBlue(color));
}

constexpr QRgb kBackground = qRgb(0x80, 0x80, 0x80);

// Device pixels of one axis: the first, some middle and the last logical pixels of an extent
// in the window, with the device pixels just outside either end.
QList<int> DeviceSamples(int start, int length, int middle, qreal ratio) {
    QList<int> samples;
    const auto band = [&](int from, int to) {
        for (int device = static_cast<int>(std::floor(from * ratio));
             device < static_cast<int>(std::ceil(to * ratio)); ++device)
            if (samples.isEmpty() || samples.back() < device)
                samples.append(device);
    };
    band(start - 1, start + 3);
    band(start + middle - 2, start + middle + 2);
    band(start + length - 3, start + length + 1);
    return samples;
}

} // namespace

// Presses through the window as the platform delivers them, at whole device pixels, at every
// device pixel near the edges and a middle line of each control: a press reaches the control
// that the device pixel shows, with the pixel of the control it shows. On a screen scaled by a
// fraction a device pixel shows the pixel under its centre, the one before on a boundary; the
// surface's picture tells which pixel a device pixel shows, which the palette grid and the
// swatch are then held to.
class PixelExactControlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pressesLandOnTheSurfacePixelUnderThePointer();
    void pressesPickThePaletteCellUnderThePointer();
    void pressesReachTheSwatchUnderThePointer();
    void bothPressesOfADoubleClickAtTheEdgeReachTheSurface();

private:
    // The logical window position of the top-left corner of a device pixel.
    QPointF Corner(int x, int y) const { return QPointF(x, y) / ratio_; }
    // The control's pixel that a device pixel of the window shows.
    QPoint ShownPixel(const QWidget* control, QPoint device) const;
    void Press(QPointF at, bool doubleClick = false);
    // Presses at a device pixel; the control whose MouseDown `downs` records reports the
    // `pixel`, or nothing when there is none.
    void PressReporting(QSignalSpy& downs, QPoint device, std::optional<QPoint> pixel);
    // Calls `check` for every sampled device pixel of the control's area with the pixel of the
    // control it shows; `middle` is the control's pixel that the middle samples lie round.
    void ForEachSample(const QWidget* control, QPoint middle,
                       const std::function<void(QPoint device, QPoint pixel)>& check);

    QWidget* window_ = nullptr;
    TImage* image_ = nullptr;
    TColorGrid* grid_ = nullptr;
    TShape* swatch_ = nullptr;
    qreal ratio_ = 1;
    ulong time_ = 1000;
};

void PixelExactControlTest::initTestCase() {
    // As the program does where it starts.
    qApp->installEventFilter(new PressRedirect(qApp));
}

void PixelExactControlTest::init() {
    // The controls at their places on the main window, the swatch in a group box, so that
    // their corners fall between device pixels on a screen scaled by a fraction.
    window_ = new QWidget;
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, QColor(kBackground));
    window_->setPalette(palette);
    window_->resize(740, 520);
    image_ = new TImage(window_);
    image_->setGeometry(11, 8, 500, 500);
    TBitmap picture(500, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            picture.SetPixel(x, y, PixelColor(x, y));
    image_->Picture().Install(picture);
    grid_ = new TColorGrid(window_);
    grid_->setGeometry(540, 27, 176, 48);
    auto* box = new QWidget(window_);
    box->setGeometry(527, 249, 202, 40);
    swatch_ = new TShape(TBrushStyle::bsFDiagonal, box);
    swatch_->setGeometry(97, 17, 27, 14);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    ratio_ = window_->devicePixelRatioF();
    const double expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
    QCOMPARE(ratio_, expected);
}

void PixelExactControlTest::cleanup() {
    delete window_;
}

QPoint PixelExactControlTest::ShownPixel(const QWidget* control, QPoint device) const {
    const QPoint origin = control->mapTo(window_, QPoint());
    const auto axis = [this](int at, int from) {
        return static_cast<int>(std::ceil((at + 0.5) / ratio_ - from)) - 1;
    };
    return {axis(device.x(), origin.x()), axis(device.y(), origin.y())};
}

void PixelExactControlTest::Press(QPointF at, bool doubleClick) {
    QWindow* window = window_->windowHandle();
    const QPointF global = window->mapToGlobal(QPoint()) + at;
    // Far apart in time, presses make no double click unless asked for.
    time_ += doubleClick ? 10 : 10000;
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, static_cast<int>(time_));
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, static_cast<int>(++time_));
}

void PixelExactControlTest::PressReporting(QSignalSpy& downs, QPoint device,
                                           std::optional<QPoint> pixel) {
    downs.clear();
    Press(Corner(device.x(), device.y()));
    const QString where = QStringLiteral("device pixel (%1, %2)").arg(device.x()).arg(device.y());
    QVERIFY2(downs.count() == (pixel ? 1 : 0), qPrintable(where));
    if (pixel) {
        const QPoint reported(downs.at(0).at(2).toInt(), downs.at(0).at(3).toInt());
        QVERIFY2(reported == *pixel, qPrintable(QStringLiteral("%1: (%2, %3) for (%4, %5)")
                                                    .arg(where)
                                                    .arg(reported.x())
                                                    .arg(reported.y())
                                                    .arg(pixel->x())
                                                    .arg(pixel->y())));
    }
}

void PixelExactControlTest::ForEachSample(
    const QWidget* control, QPoint middle,
    const std::function<void(QPoint device, QPoint pixel)>& check) {
    const QPoint origin = control->mapTo(window_, QPoint());
    for (const int y : DeviceSamples(origin.y(), control->height(), middle.y(), ratio_))
        for (const int x : DeviceSamples(origin.x(), control->width(), middle.x(), ratio_)) {
            check({x, y}, ShownPixel(control, {x, y}));
            if (QTest::currentTestFailed())
                return;
        }
}

void PixelExactControlTest::pressesLandOnTheSurfacePixelUnderThePointer() {
    image_->setEnabled(true);
    const QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSignalSpy downs(image_, &TImage::MouseDown);
    ForEachSample(image_, {250, 250}, [&](QPoint device, QPoint shown) {
        QVERIFY(shot.valid(device));
        const std::optional<QPoint> picture = PixelOfColor(shot.pixel(device));
        // The test's own rule, which the other controls are held to.
        QCOMPARE(picture.value_or(QPoint(-1, -1)),
                 image_->rect().contains(shown) ? shown : QPoint(-1, -1));
        PressReporting(downs, device, picture);
    });
}

void PixelExactControlTest::pressesPickThePaletteCellUnderThePointer() {
    // The middle samples lie round the corner of four cells.
    const QPoint corner(3 * TColorGrid::kCellWidth, TColorGrid::kCellHeight);
    ForEachSample(grid_, corner, [&](QPoint device, QPoint pixel) {
        const bool inside = grid_->rect().contains(pixel);
        const int expected = inside ? TColorGrid::IndexAt(pixel) : -1;
        // Current beforehand: a cell of the other row, far from the pressed one.
        const int before = (TColorGrid::IndexAt(pixel) + 12) % TColorGrid::kCells;
        grid_->SetForegroundIndex(before);
        Press(Corner(device.x(), device.y()));
        QVERIFY2(grid_->ForegroundIndex() == (inside ? expected : before),
                 qPrintable(QStringLiteral("device pixel (%1, %2) on grid pixel (%3, %4): cell %5")
                                .arg(device.x())
                                .arg(device.y())
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(grid_->ForegroundIndex())));
    });
}

void PixelExactControlTest::pressesReachTheSwatchUnderThePointer() {
    QSignalSpy downs(swatch_, &TShape::MouseDown);
    ForEachSample(swatch_, {13, 7}, [&](QPoint device, QPoint pixel) {
        const bool inside = swatch_->rect().contains(pixel);
        PressReporting(downs, device, inside ? std::optional(pixel) : std::nullopt);
    });
}

// The last device pixel of the surface, where a press would have gone to the window behind.
void PixelExactControlTest::bothPressesOfADoubleClickAtTheEdgeReachTheSurface() {
    image_->setEnabled(true);
    const QPoint origin = image_->mapTo(window_, QPoint());
    QPoint device(static_cast<int>(std::ceil((origin.x() + 500) * ratio_)),
                  static_cast<int>(std::floor((origin.y() + 100) * ratio_)));
    while (ShownPixel(image_, device).x() > 499)
        device.rx() -= 1;
    const QPointF at = Corner(device.x(), device.y());
    QSignalSpy downs(image_, &TImage::MouseDown);
    Press(at);
    Press(at, true);
    QCOMPARE(downs.count(), 2);
    for (const QList<QVariant>& down : downs)
        QCOMPARE(QPoint(down.at(2).toInt(), down.at(3).toInt()), ShownPixel(image_, device));
}

QTEST_MAIN(PixelExactControlTest)
#include "PixelExactControlTest.moc"
