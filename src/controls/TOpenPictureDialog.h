#pragma once

#include "controls/PictureFileDialog.h"

namespace kvarnet {

// The dialog that chooses a picture file to open, "Открытие диаграммы".
class TOpenPictureDialog : public PictureFileDialog {
    Q_OBJECT

public:
    explicit TOpenPictureDialog(QWidget* parent = nullptr);
};

} // namespace kvarnet
