// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QSinglePointEvent;

namespace kvarnet {

// A control whose presses count in its own whole pixels, also on a screen scaled by a fraction,
// where a pixel covers more than one device pixel and the pointer lies between pixels.
//
// Qt 6.4 rounds the pointer's position in the window to whole pixels before it picks the widget
// under it and gives that widget the position. Scaled by 2, a press on the right or lower half
// of a pixel would land in the next pixel, a press on the last half pixel of a control would go
// to the widget beside it, and one on the half pixel before it would come here. The event keeps
// the exact position in the window, from which PixelAt finds the pixel that the screen shows
// under the pointer: the one under the centre of the device pixel the pointer is in. Every
// press on a pixel of a control of this kind reaches it (PressRedirect, which the application
// installs, hands it over), and a press that Qt hands it from beside it is ignored, so it goes
// on to the widget behind, as any press outside does.
class PixelExactControl : public QWidget {
    Q_OBJECT

public:
    explicit PixelExactControl(QWidget* parent);

    // The pixel of this control that the screen shows where a mouse event happened; outside the
    // control while a button held down keeps the mouse here.
    QPoint PixelAt(const QSinglePointEvent* event) const;
    // Whether Qt handed this control a press that lies on a pixel beside it.
    bool HandedFromBeside(const QSinglePointEvent* event) const;

signals:
    // A press of any mouse button on one of the control's pixels, with that pixel.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    // Reports a press as MouseDown; one handed from beside goes on to the widget behind.
    void mousePressEvent(QMouseEvent* event) override;
};

// The application-wide event filter that sees every press reaching a window before Qt picks the
// widget for it: a press on a pixel of a pixel-exact control that Qt's rounded position misses
// goes to that control, and Qt's own delivery of it is dropped. The application installs one
// where it starts.
class PressRedirect : public QObject {
public:
    explicit PressRedirect(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kvarnet
