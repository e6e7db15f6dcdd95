// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/Cursors.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace kvarnet {

namespace {

constexpr int kLogicalSize = 32;

// The outline of the arrow in logical pixels, its tip at the origin.
QPolygonF ArrowOutline() {
    return QPolygonF({{0, 0}, {0, 15}, {4, 11}, {7, 18}, {9, 17}, {6, 10}, {11, 10}});
}

} // namespace

QCursor MultiDragCursor(qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int side = static_cast<int>(std::ceil(kLogicalSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, ratio != std::floor(ratio));
        // Lines one logical pixel wide, a whole number of device pixels. An aliased line of
        // width 1 covers the pixels its coordinates name, a wider one reaches half its width
        // to either side; the shift keeps both inside the image from its first pixel on.
        const qreal pen = std::max<qreal>(1, std::round(ratio));
        const qreal shift = pen > 1 ? pen / 2 : 0;
        painter.translate(shift, shift);
        painter.scale(ratio, ratio);
        QPen outline(Qt::black, pen / ratio);
        outline.setJoinStyle(Qt::MiterJoin);
        painter.setPen(outline);

        // Three sheets, the back one first, each a page with a folded-over corner line.
        for (int sheet = 2; sheet >= 0; --sheet) {
            const QRectF page(12 + 3 * sheet, 14 + 3 * sheet, 8, 10);
            painter.setBrush(Qt::white);
            painter.drawRect(page);
            painter.drawLine(QPointF(page.left() + 2, page.top() + 3),
                             QPointF(page.right() - 2, page.top() + 3));
            painter.drawLine(QPointF(page.left() + 2, page.top() + 6),
                             QPointF(page.right() - 2, page.top() + 6));
        }
        painter.setBrush(Qt::white);
        painter.drawPolygon(ArrowOutline());
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return QCursor(pixmap, 0, 0);
}

} // namespace kvarnet
