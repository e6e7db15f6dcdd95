// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace kvarnet {

// Centres the window, frame included, on its screen's work area. Called before its first
// showing, when its own frame is not yet known: the frame is taken to be that of another shown
// window of the program.
void CentreOnScreen(QWidget* window);

} // namespace kvarnet
