// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/FixedLayoutWindow.h"

#include <QEvent>
#include <QMenuBar>
#include <QScrollArea>

namespace kvarnet {

FixedLayoutWindow::FixedLayoutWindow(const QRect& designedBounds, const QSize& clientExtent)
    : designedBounds_(designedBounds), clientExtent_(clientExtent) {
    resize(designedBounds_.size());
    move(designedBounds_.topLeft());

    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    // A click on the window's background or on a control that takes no focus leaves the focus
    // where it was.
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(false);
    client_ = new QWidget;
    client_->setFixedSize(clientExtent_);
    scroller_->setWidget(client_);
    setCentralWidget(scroller_);
    scroller_->installEventFilter(this);
    scroller_->viewport()->installEventFilter(this);
}

bool FixedLayoutWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (!frameFitted_)
            FitFrame();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void FixedLayoutWindow::FitFrame() {
    // The frame is known only once the window is on the screen; until then the window is sized
    // as if it had none, and a window that shows without a frame is left at whatever size the
    // user gives it.
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!frame.isNull())
        frameFitted_ = true;
    else if (isVisible())
        return;
    const QSize needed = clientExtent_ + QSize(0, menuBar()->sizeHint().height());
    resize((designedBounds_.size() - frame).expandedTo(needed));
}

bool FixedLayoutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroller_ || watched == scroller_->viewport()) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        // Ignored, the key still goes on to the window, while the scroll area never sees it.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kvarnet
