// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/PictureFileDialog.h"

namespace kvarnet {

// The dialog that chooses a picture file to open, "Открытие диаграммы".
class TOpenPictureDialog : public PictureFileDialog {
    Q_OBJECT

public:
    // Previews the files with `reader`.
    explicit TOpenPictureDialog(PictureReader reader, QWidget* parent = nullptr);
};

} // namespace kvarnet
