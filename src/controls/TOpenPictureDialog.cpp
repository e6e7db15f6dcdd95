// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TOpenPictureDialog.h"

namespace kvarnet {

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent)
    : PictureFileDialog(parent, QStringLiteral("Открытие диаграммы"), AcceptOpen) {
    setFileMode(ExistingFile);
}

} // namespace kvarnet
