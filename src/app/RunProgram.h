// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace kvarnet {

class TfrmMain;

// The program from start to end: the application object, the main window, the About window
// and the Help window created in this order, the main window shown, and the event loop run
// until the main window is closed. `beforeShow`, when given, sees the main window just before
// it is shown (the start-up probe in bench/ hooks in there).
int RunProgram(int& argc, char** argv, const std::function<void(TfrmMain&)>& beforeShow = {});

} // namespace kvarnet
