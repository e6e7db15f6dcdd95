// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/CentredWindow.h"

#include "shell/CentreOnScreen.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kvarnet {

namespace {

// A window of this kind is a dialog beside the main window, named by its title.
QAccessibleInterface* CentredWindowFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QWidget") && dynamic_cast<CentredWindow*>(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

CentredWindow::CentredWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setAttribute(Qt::WA_QuitOnClose, false);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(CentredWindowFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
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
