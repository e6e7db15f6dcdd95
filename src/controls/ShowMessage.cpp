// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/ShowMessage.h"

#include "controls/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace kvarnet {

namespace {

// The frame around a window's client area, as far as the window manager has told it.
QMargins FrameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Qt centres a message box over its window; this one goes to the middle of the screen that
// shows the active window, once it has its size. The framed window is centred: its own frame
// is not known before it is on the screen, so the frame of the active window stands in for it.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QWidget* active = QApplication::activeWindow();
        QScreen* screen = active ? active->screen() : QApplication::primaryScreen();
        if (!screen)
            return;
        // Qt moves a window that is on its way to the screen by its client area as long as
        // it does not know its frame, and the window manager then draws the frame around it.
        const QMargins own = FrameOf(this);
        const QMargins frame = own.isNull() && active && active != this ? FrameOf(active) : own;
        QRect bounds = QRect(QPoint(), size()).marginsAdded(frame);
        bounds.moveCenter(screen->availableGeometry().center());
        move(bounds.topLeft() + QPoint(frame.left() - own.left(), frame.top() - own.top()));
    }
};

} // namespace

void ShowMessage(const QString& text) {
    CentredMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace kvarnet
