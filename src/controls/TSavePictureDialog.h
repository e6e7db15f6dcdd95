#pragma once

#include "controls/TOpenPictureDialog.h"

namespace kvarnet {

// The dialog that chooses the file to save a picture to: the open dialog's look and preview,
// for saving. Replacing an existing file is only accepted once the user confirms it, and a
// read-only file or a file in a folder that cannot be written is refused with a message,
// the dialog staying open.
class TSavePictureDialog : public TOpenPictureDialog {
    Q_OBJECT

public:
    explicit TSavePictureDialog(QWidget* parent = nullptr);

    void accept() override;
};

} // namespace kvarnet
