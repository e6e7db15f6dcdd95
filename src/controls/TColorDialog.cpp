// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TColorDialog.h"

#include <QColorDialog>
#include <QList>

namespace kvarnet {

TColorDialog::TColorDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

// The chooser is a window of some fifty controls that also reads Qt's settings file, so it is
// built when it is first shown rather than before the main window's first paint.
QColorDialog* TColorDialog::Dialog() {
    if (!dialog_) {
        dialog_ = new QColorDialog(parent_);
        dialog_->setObjectName(QStringLiteral("dlgColor"));
        // The same chooser on every desktop, and one that the tests can drive.
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        dialog_->setModal(true);
    }
    return dialog_;
}

bool TColorDialog::Execute() {
    QList<QColor> custom;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        custom.append(QColorDialog::customColor(i));
    QColorDialog* dialog = Dialog();
    dialog->setCurrentColor(QColor(RedOf(color_), GreenOf(color_), BlueOf(color_)));
    if (dialog->exec() == QDialog::Accepted) {
        const QColor chosen = dialog->selectedColor().toRgb();
        color_ = RgbColor(chosen.red(), chosen.green(), chosen.blue());
        return true;
    }
    for (int i = 0; i < custom.size(); ++i)
        QColorDialog::setCustomColor(i, custom[i]);
    return false;
}

} // namespace kvarnet
