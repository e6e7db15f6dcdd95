// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/CentreOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace kvarnet {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window manager tells a frame's size only once the window is on the screen, so the
    // frame of another window of the program that is shown stands in for it; a window moves
    // by the top-left corner of its frame.
    QMargins frame;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->windowType() == Qt::Window && other->isVisible() &&
            !other->isMinimized()) {
            const QRect outer = other->frameGeometry();
            const QRect inner = other->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
            break;
        }
    }
    QRect bounds = QRect(QPoint(), window->size()).marginsAdded(frame);
    bounds.moveCenter(screen->availableGeometry().center());
    window->move(bounds.topLeft());
}

} // namespace kvarnet
