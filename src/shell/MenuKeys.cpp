// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MenuKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace kvarnet {

MenuKeys::MenuKeys(QMainWindow* window) : QObject(window), window_(window) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, this, [this] { OpenMenuBar(); });
    // Filtering the whole application lets it see each key before whichever control of the window
    // has the focus.
    qApp->installEventFilter(this);
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (const auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget->window() == window_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Any other key cancels a lone Alt; an auto-repeated Alt keeps the state, and Alt held
            // with Shift, Ctrl or Meta never counts.
            if (key->key() != Qt::Key_Alt)
                altAlone_ = false;
            else if (!key->isAutoRepeat())
                altAlone_ = !(key->modifiers() &
                              (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier));
        }
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && altAlone_ &&
            qobject_cast<QWidget*>(watched) &&
            static_cast<QWidget*>(watched)->window() == window_) {
            // Cleared before opening, so one press and release opens the menu once.
            altAlone_ = false;
            OpenMenuBar();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        // A click, or the window losing activation, between Alt's press and release means Alt was
        // not alone.
        altAlone_ = false;
        break;
    default:
        break;
    }
    return false;
}

void MenuKeys::OpenMenuBar() {
    QMenuBar* bar = window_->menuBar();
    // Skipped while another window is active, a popup such as an open menu shows, or the bar is
    // hidden.
    if (!window_->isActiveWindow() || QApplication::activePopupWidget() || !bar->isVisible())
        return;
    for (QAction* menu : bar->actions()) {
        if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
            bar->setActiveAction(menu);
            return;
        }
    }
}

} // namespace kvarnet
