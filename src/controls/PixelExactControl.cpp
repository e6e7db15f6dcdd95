// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/PixelExactControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace kvarnet {

namespace {

QPoint Floor(QPointF position) {
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

// The pixel of a window that the screen shows under a pointer position in the window. The
// pointer lies in a device pixel, which shows the pixel under its centre; a centre on the
// boundary of two pixels shows the one before, as Qt's renderer draws it.
QPoint WindowPixelUnder(QPointF position, qreal ratio) {
    const auto axis = [ratio](qreal logical) {
        const qreal device = std::floor(logical * ratio + 1e-6);
        return static_cast<int>(std::ceil((device + 0.5) / ratio)) - 1;
    };
    return {axis(position.x()), axis(position.y())};
}

QWidget* TopLevelOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

} // namespace

PixelExactControl::PixelExactControl(QWidget* parent) : QWidget(parent) {}

QPoint PixelExactControl::PixelAt(const QSinglePointEvent* event) const {
    // The window's position is exact where the platform delivered the event; an event made for
    // this control alone carries its own position there, far from the control's offset.
    const QPoint offset = mapTo(window(), QPoint());
    const QPointF rounding = event->scenePosition() - offset - event->position();
    if (std::abs(rounding.x()) <= 0.5 && std::abs(rounding.y()) <= 0.5)
        return WindowPixelUnder(event->scenePosition(), devicePixelRatioF()) - offset;
    return Floor(event->position());
}

bool PixelExactControl::HandedFromBeside(const QSinglePointEvent* event) const {
    return rect().contains(event->position().toPoint()) && !rect().contains(PixelAt(event));
}

void PixelExactControl::mousePressEvent(QMouseEvent* event) {
    if (HandedFromBeside(event)) {
        event->ignore();
        return;
    }
    const QPoint pixel = PixelAt(event);
    emit MouseDown(event->button(), event->modifiers(), pixel.x(), pixel.y());
}

bool PressRedirect::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWindowType() ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return false;
    QWidget* window = TopLevelOf(static_cast<QWindow*>(watched));
    if (!window)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint pixel = WindowPixelUnder(press->scenePosition(), window->devicePixelRatioF());
    auto* exact = dynamic_cast<PixelExactControl*>(window->childAt(pixel));
    if (!exact || exact == window->childAt(press->scenePosition().toPoint()) || !exact->isEnabled())
        return false;
    // A double click's second press arrives as a press and then as a double click; the
    // press went to the control already.
    if (event->type() == QEvent::MouseButtonPress) {
        const QPointF local = press->scenePosition() - exact->mapTo(window, QPointF());
        QMouseEvent redirected(QEvent::MouseButtonPress, local, press->scenePosition(),
                               press->globalPosition(), press->button(), press->buttons(),
                               press->modifiers(), press->pointingDevice());
        redirected.setTimestamp(press->timestamp());
        QApplication::sendEvent(exact, &redirected);
    }
    return true;
}

} // namespace kvarnet
