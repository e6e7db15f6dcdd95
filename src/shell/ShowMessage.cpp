// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ShowMessage.h"

#include "shell/ApplicationTitle.h"
#include "shell/MessageBox.h"

namespace kvarnet {

void ShowMessage(const QString& text) {
    MessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.SetCentredOnScreen(true);
    // Application modal, so no window of the program takes input while it shows; exec returns once
    // the OK button or close ends it.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace kvarnet
