// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ApplicationTitle.h"

#include <QCoreApplication>

namespace kvarnet {

QString ApplicationTitleFrom(const QString& filePath) {
    const QString fileName = filePath.mid(filePath.lastIndexOf(u'/') + 1);
    QString name = fileName.left(fileName.indexOf(u'.'));
    if (name.isEmpty())
        return name;
    // A character outside the basic plane takes two UTF-16 units, both of which stay.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString ApplicationTitle() {
    return ApplicationTitleFrom(QCoreApplication::applicationFilePath());
}

} // namespace kvarnet
