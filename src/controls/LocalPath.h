// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <string>

namespace kvarnet {

// The path as the system's file calls take it: in the local encoding of file names
// (QFile::encodeName), so that a name the dialogs show is the file they mean.
std::string LocalPath(const QString& path);

} // namespace kvarnet
