// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/CentreOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace kvarnet {

namespace {

QMargins OwnFrame(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool StandsIn(const QWidget* other, const QWidget* window) {
    return other && other != window && other->windowType() == Qt::Window && other->isVisible() &&
           !other->isMinimized();
}

} // namespace

QMargins FrameOf(const QWidget* window) {
    if (const QMargins own = OwnFrame(window); !own.isNull())
        return own;
    if (const QWidget* active = QApplication::activeWindow(); StandsIn(active, window))
        return OwnFrame(active);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (StandsIn(other, window))
            return OwnFrame(other);
    return {};
}

void CentreOnScreen(QWidget* window) {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = FrameOf(window);
    QRect bounds = QRect(QPoint(), window->size()).marginsAdded(frame);
    bounds.moveCenter(screen->availableGeometry().center());
    // A window not yet made is moved by the top-left corner of its frame. One on its way to the
    // screen is moved by its client area as long as Qt does not know its frame, and the window
    // manager then draws the frame around it.
    QPoint corner = bounds.topLeft();
    if (window->testAttribute(Qt::WA_WState_Created)) {
        const QMargins own = OwnFrame(window);
        corner += QPoint(frame.left() - own.left(), frame.top() - own.top());
    }
    window->move(corner);
}

} // namespace kvarnet
