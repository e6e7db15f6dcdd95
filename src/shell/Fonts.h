// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

namespace kvarnet {

// The faces of the program's windows.

// The first of the families that is installed, or else the first named. The designed faces
// are rarely present, so each list goes on with faces of the same metrics that have Cyrillic
// letters.
QString InstalledFamily(const QStringList& candidates);
// "MS Sans Serif" or the first installed face of its metrics.
QString SansFamily();
// "Times New Roman" or the first installed face of its metrics.
QString SerifFamily();

QFont PixelFont(const QString& family, int pixelSize, bool bold = false);
// The windows' own font: the sans-serif face at 11 pixels.
QFont WindowFont();

} // namespace kvarnet
