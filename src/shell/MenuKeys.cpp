// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MenuKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace kvarnet {

namespace {

// The main window of a widget that a key event goes to; null for any other receiver.
QMainWindow* MainWindowOf(QObject* receiver) {
    const auto* widget = qobject_cast<QWidget*>(receiver);
    return widget ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
}

// Opens the first menu of the window's menu bar that can be opened, for the keyboard.
void OpenMenuBar(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    if (!window->isActiveWindow() || QApplication::activePopupWidget() || !bar->isVisible())
        return;
    for (QAction* menu : bar->actions()) {
        if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
            bar->setActiveAction(menu);
            return;
        }
    }
}

constexpr Qt::KeyboardModifiers kOtherModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;

} // namespace

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (QMainWindow* window = MainWindowOf(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F10 &&
                !(key->modifiers() & (kOtherModifiers | Qt::AltModifier))) {
                altAlone_ = nullptr;
                OpenMenuBar(window);
                return true;
            }
            if (key->key() != Qt::Key_Alt)
                altAlone_ = nullptr;
            else if (!key->isAutoRepeat())
                altAlone_ = key->modifiers() & kOtherModifiers ? nullptr : window;
        }
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && altAlone_ &&
            MainWindowOf(watched) == altAlone_) {
            QMainWindow* window = altAlone_;
            altAlone_ = nullptr;
            OpenMenuBar(window);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        altAlone_ = nullptr;
        break;
    default:
        break;
    }
    return false;
}

} // namespace kvarnet
