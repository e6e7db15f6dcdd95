#include "controls/TOpenPictureDialog.h"

namespace kvarnet {

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent)
    : PictureFileDialog(parent, QStringLiteral("Открытие диаграммы"), AcceptOpen) {
    setFileMode(ExistingFile);
}

} // namespace kvarnet
