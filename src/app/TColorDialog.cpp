/*
 * Wraps a modal, non-native colour chooser around a stored TColor: Execute opens it at that colour
 * and stores an accepted choice as red, green and blue.
 */
#include "app/TColorDialog.h"

#include <QColorDialog>
#include <QList>

namespace kvarnet {

TColorDialog::TColorDialog(QWidget* parent) : QObject(parent), dialog_(new QColorDialog(parent)) {
    dialog_->setObjectName(QStringLiteral("dlgColor"));
    // The same chooser on every desktop, and one that the tests can drive.
    dialog_->setOption(QColorDialog::DontUseNativeDialog);
    dialog_->setModal(true);
}

bool TColorDialog::Execute() {
    // The custom colours are saved first and put back on cancel, so a cancelled session leaves
    // them as they were.
    QList<QColor> custom;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        custom.append(QColorDialog::customColor(i));
    dialog_->setCurrentColor(QColor(RedOf(color_), GreenOf(color_), BlueOf(color_)));
    if (dialog_->exec() == QDialog::Accepted) {
        const QColor chosen = dialog_->selectedColor().toRgb();
        color_ = RgbColor(chosen.red(), chosen.green(), chosen.blue());
        return true;
    }
    for (int i = 0; i < custom.size(); ++i)
        QColorDialog::setCustomColor(i, custom[i]);
    return false;
}

} // namespace kvarnet
