// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>

class QWidget;

namespace kvarnet {

// The frame around a window's client area. The window manager tells it only once the window is
// on the screen; until then the frame of another shown window of the program, the active one
// where it can, stands in for it. Null where no window has a frame.
QMargins FrameOf(const QWidget* window);

// Centres the window, frame included, on the work area of the screen that shows the active
// window, before its showing or while it is on its way to the screen.
void CentreOnScreen(QWidget* window);

} // namespace kvarnet
