// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace kvarnet {

// The fixed texts of the About and Help windows, kept together in InfoTexts.cpp.
//
// The Help texts are hard-wrapped paragraphs: a paragraph's first line starts with five
// spaces, the others at the margin; every line but a paragraph's last holds 54 to 68
// characters, its gaps widened so that the line ends at the common right edge in the
// window's font, and the last line is shorter. tools/justify-text lays out new wording so.

// The ten lines of the About window, lines 3, 5 and 9 empty.
QStringList AboutLines();

// The number of Help tabs, and their captions in tab order.
inline constexpr int kHelpTabCount = 3;
QString HelpTabCaption(int tab);

// The lines of one Help tab: 7 for "Назначение программы", 67 for "Работа с программой"
// and 52 for "История версий"; empty for any other index.
QStringList HelpLines(int tab);

} // namespace kvarnet
