// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TShape.h"

#include "controls/TColorGrid.h"
#include "drawing/BrushPainter.h"
#include "drawing/TBitmap.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace kvarnet {

namespace {

// A palette colour by its name, any other by its components.
QString ColorName(TColor color) {
    // The first palette entry equal to the colour gives its index, so a colour listed twice is
    // named by its lower index.
    const auto* found = std::find(std::begin(kPaletteColors), std::end(kPaletteColors), color);
    if (found != std::end(kPaletteColors))
        return TColorGrid::ColorName(static_cast<int>(found - std::begin(kPaletteColors)));
    return QStringLiteral("красный %1, зеленый %2, синий %3")
        .arg(RedOf(color))
        .arg(GreenOf(color))
        .arg(BlueOf(color));
}

// Answers only for widgets whose class name is exactly "kvarnet::TShape". Returning null for
// anything else leaves those objects to other factories.
QAccessibleInterface* ShapeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("kvarnet::TShape") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

TShape::TShape(TBrushStyle style, QWidget* parent) : PixelExactControl(parent), style_(style) {
    // The static local's initializer runs once, so the factory is installed once however many
    // swatches are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ShapeFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Names the swatch at once, with the default black colour.
    Describe();
}

QString TShape::StyleName(TBrushStyle style) {
    switch (style) {
    case TBrushStyle::bsSolid:
        return QStringLiteral("Сплошная заливка");
    case TBrushStyle::bsFDiagonal:
        return QStringLiteral("Штриховка линиями слева сверху вниз");
    case TBrushStyle::bsBDiagonal:
        return QStringLiteral("Штриховка линиями слева снизу вверх");
    }
    // A style outside the three cases gets an empty name.
    return {};
}

void TShape::SetBrushColor(TColor color) {
    color_ = color;
    Describe();
    // repaint paints synchronously, unlike update.
    repaint();
}

void TShape::Describe() {
    const QString name = StyleName(style_) + QStringLiteral(", ") + ColorName(color_);
    // Setting the name only when it differs avoids an accessibility name-change notice on every
    // same-colour call.
    if (name != accessibleName())
        setAccessibleName(name);
}

void TShape::paintEvent(QPaintEvent*) {
    // Drawn pixel by pixel, so that the hatch has the lines of a hatched fill on the picture
    // and stays sharp on a scaled screen.
    QImage image(size(), QImage::Format_ARGB32);
    // Pixels left transparent, off the border and off the hatch lines, let the container show
    // through.
    image.fill(Qt::transparent);
    const QRgb outline = TBitmap::ToPixel(clBlack);
    const QRgb brush = TBitmap::ToPixel(color_);
    const int right = width() - 1;
    const int bottom = height() - 1;
    for (int y = 0; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x <= right; ++x) {
            // For a 20 × 10 widget, right is 19 and bottom is 9, so the outline covers columns 0
            // and 19 and rows 0 and 9.
            if (x == 0 || y == 0 || x == right || y == bottom)
                row[x] = outline;
            else if (OnHatchLine(style_, x, y))
                row[x] = brush;
        }
    }
    QPainter painter(this);
    // The image has the widget's own size and is drawn unscaled at its top-left corner.
    painter.drawImage(0, 0, image);
}

} // namespace kvarnet
