// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kvarnet {

// The program's title outside its windows: the program file's name without its folder, cut
// before its first ".", with every character after the first in lower case
// ("/usr/bin/KVARNET.bin" gives "Kvarnet").
QString ApplicationTitleFrom(const QString& filePath);

// The title of the running program, from its own file name.
QString ApplicationTitle();

} // namespace kvarnet
