// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TSavePictureDialog.h"

#include "shell/MessageBox.h"

#include <QFileInfo>

namespace kvarnet {

TSavePictureDialog::TSavePictureDialog(QWidget* parent)
    : PictureFileDialog(parent, QStringLiteral("Сохранение диаграммы"), AcceptSave) {
    setFileMode(AnyFile);
}

// Only the first selected file is checked, and an empty selection goes straight to the base
// accept. The file counts as read-only when it exists as a file that cannot be written, or, when
// it does not exist yet, when its folder exists and cannot be written. A name in a folder that
// does not exist, or an existing folder picked as the target, passes on to the base accept.
void TSavePictureDialog::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo target(files.front());
        const bool readOnly = target.exists() ? target.isFile() && !target.isWritable()
                                              : QFileInfo(target.absolutePath()).isDir() &&
                                                    !QFileInfo(target.absolutePath()).isWritable();
        if (readOnly) {
            MessageBox box(QMessageBox::Warning, windowTitle(),
                           QStringLiteral("%1\nФайл доступен только для чтения.\n"
                                          "Выберите другое имя файла.")
                               .arg(QDir::toNativeSeparators(target.absoluteFilePath())),
                           QMessageBox::Ok, this);
            box.exec();
            // Returning without the base accept keeps the dialog open for another name.
            return;
        }
    }
    PictureFileDialog::accept();
}

} // namespace kvarnet
