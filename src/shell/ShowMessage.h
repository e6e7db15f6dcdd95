// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kvarnet {

// The program's own notice: a modal message box with the text, the application title, no
// icon and one OK button, centred on the screen; returns once it is closed.
void ShowMessage(const QString& text);

} // namespace kvarnet
