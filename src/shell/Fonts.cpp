// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kvarnet {

QString InstalledFamily(const QStringList& candidates) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates) {
        // Names are compared without regard to case, but the candidate is returned in its own
        // spelling.
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // With none installed, the first, designed face is still named, and the font system chooses
    // what stands in for it.
    return candidates.front();
}

QString SansFamily() {
    return InstalledFamily({"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
}

QString SerifFamily() {
    return InstalledFamily({"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"});
}

QFont PixelFont(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    // The size is set in pixels, not points, so it does not follow the screen's resolution.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont WindowFont() {
    return PixelFont(SansFamily(), 11);
}

} // namespace kvarnet
