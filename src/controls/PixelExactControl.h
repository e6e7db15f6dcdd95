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
// press on a pixel of a control of this kind reaches it, and a press that Qt hands it from
// beside it is ignored, so it goes on to the widget behind, as any press outside does.
class PixelExactControl : public QWidget {
public:
    explicit PixelExactControl(QWidget* parent);

    // The pixel of this control that the screen shows where a mouse event happened; outside the
    // control while a button held down keeps the mouse here.
    QPoint PixelAt(const QSinglePointEvent* event) const;
    // Whether Qt handed this control a press that lies on a pixel beside it.
    bool HandedFromBeside(const QSinglePointEvent* event) const;
};

} // namespace kvarnet
