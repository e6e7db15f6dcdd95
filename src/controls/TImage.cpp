// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TImage.h"

#include "controls/BitmapView.h"
#include "drawing/Diagram.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace kvarnet {

namespace {

constexpr int kSurfaceSize = diagram::kSize;

} // namespace

TImage::TImage(QWidget* parent) : PixelExactControl(parent), picture_(kSurfaceSize, kSurfaceSize) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setMouseTracking(true);
    // Disabled, the surface lets the pointer through to the window behind it. Enabled while the
    // pointer rests on it, it is then entered anew at the next move, and the cursor it sets is
    // the one shown; a disabled surface under the pointer would keep the window's cursor.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    picture_.OnChange = [this] { update(); };
}

void TImage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    PixelExactControl::changeEvent(event);
}

QSize TImage::sizeHint() const {
    return {kSurfaceSize, kSurfaceSize};
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRect shown;
    if (const TBitmap* bitmap = picture_.Current(); bitmap && !bitmap->Empty()) {
        shown = event->rect() & QRect(0, 0, bitmap->Width(), bitmap->Height()) & rect();
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), BitmapView(*bitmap, shown));
    }
    const QBrush background = palette().brush(backgroundRole());
    for (const QRect& uncovered : QRegion(event->rect()).subtracted(shown))
        painter.fillRect(uncovered, background);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = PixelAt(event);
    emit MouseMove(event->modifiers(), pixel.x(), pixel.y());
}

} // namespace kvarnet
