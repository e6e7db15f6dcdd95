// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TShape.h"

#include "drawing/BrushPainter.h"
#include "drawing/TBitmap.h"

#include <QImage>
#include <QPainter>

namespace kvarnet {

TShape::TShape(TBrushStyle style, QWidget* parent) : PixelExactControl(parent), style_(style) {}

void TShape::SetBrushColor(TColor color) {
    color_ = color;
    repaint();
}

void TShape::paintEvent(QPaintEvent*) {
    // Drawn pixel by pixel, so that the hatch has the lines of a hatched fill on the picture
    // and stays sharp on a scaled screen.
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb outline = TBitmap::ToPixel(clBlack);
    const QRgb brush = TBitmap::ToPixel(color_);
    const int right = width() - 1;
    const int bottom = height() - 1;
    for (int y = 0; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x <= right; ++x) {
            if (x == 0 || y == 0 || x == right || y == bottom)
                row[x] = outline;
            else if (OnHatchLine(style_, x, y))
                row[x] = brush;
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace kvarnet
