// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TGroupBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace kvarnet {

namespace {

// The caption starts this far from the box's left edge, with a gap of kGap either side.
constexpr int kCaptionLeft = 8;
constexpr int kGap = 2;

} // namespace

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineTop = metrics.height() / 2;

    const QRect frame = rect().adjusted(0, lineTop, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kGap,
                        metrics.height());
    painter.fillRect(caption, palette().brush(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption;
        focus.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// A press that a control of the box leaves unhandled (a radio button's margin around its
// indicator) still counts as a press on that control, not on the box.
void TGroupBox::mousePressEvent(QMouseEvent* event) {
    const bool onBox = !childAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = onBox;
    QGroupBox::mousePressEvent(event);
}

void TGroupBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGroupBox::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool click = pressed_ && rect().contains(at) && !childAt(at);
    pressed_ = false;
    QGroupBox::mouseReleaseEvent(event);
    if (click)
        emit Click();
}

} // namespace kvarnet
