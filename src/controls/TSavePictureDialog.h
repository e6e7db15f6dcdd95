// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/PictureFileDialog.h"

namespace kvarnet {

// The dialog that chooses the file to save a picture to, with the look and preview of the open
// dialog. Replacing an existing file is only accepted once the user confirms it, and a
// read-only file or a file in a folder that cannot be written is refused with a message,
// the dialog staying open.
class TSavePictureDialog : public PictureFileDialog {
    Q_OBJECT

public:
    // Previews the files with `reader`.
    explicit TSavePictureDialog(PictureReader reader, QWidget* parent = nullptr);

    void accept() override;
};

} // namespace kvarnet
