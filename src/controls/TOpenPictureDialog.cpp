// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TOpenPictureDialog.h"

#include <utility>

namespace kvarnet {

TOpenPictureDialog::TOpenPictureDialog(PictureReader reader, QWidget* parent)
    : PictureFileDialog(parent, QStringLiteral("Открытие диаграммы"), AcceptOpen,
                        std::move(reader)) {
    setFileMode(ExistingFile);
}

} // namespace kvarnet
