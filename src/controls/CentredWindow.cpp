// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/CentredWindow.h"

#include "shell/CentreOnScreen.h"

namespace kvarnet {

CentredWindow::CentredWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setAttribute(Qt::WA_QuitOnClose, false);
}

void CentredWindow::ShowUnobtrusively() {
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
}

void CentredWindow::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        FillContents();
        CentreOnScreen(this);
    }
    QWidget::setVisible(visible);
}

} // namespace kvarnet
