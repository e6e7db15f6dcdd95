// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>

class QScrollArea;

namespace kvarnet {

// A main window whose controls lie at fixed places on a client area of a fixed extent, as
// designed: resizing moves and stretches nothing. When the window is smaller than the extent
// the client area scrolls, but only by its scroll bars and by the focus moving to a control out
// of view; keys and wheel turns that no control takes do nothing.
//
// The designed outer bounds hold the window's frame and menu bar as they were designed. Where
// the window manager's frame and the menu bar take more, the window grows by the difference
// at its first showing, its top-left corner staying put, so that every control shows without
// scroll bars.
class FixedLayoutWindow : public QMainWindow {
public:
    FixedLayoutWindow(const QRect& designedBounds, const QSize& clientExtent);

    // The area the controls are placed on, and the scroll area it lies in.
    QWidget* Client() const { return client_; }
    QScrollArea* Scroller() const { return scroller_; }

protected:
    // Sizes the window for its frame and menu bar; called again by the window once its menu
    // bar is built, and on its own until the frame is known.
    void FitFrame();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect designedBounds_;
    QSize clientExtent_;
    QScrollArea* scroller_ = nullptr;
    QWidget* client_ = nullptr;
    bool frameFitted_ = false;
};

} // namespace kvarnet
