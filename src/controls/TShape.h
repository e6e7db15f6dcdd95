// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/PixelExactControl.h"
#include "drawing/TBrush.h"
#include "drawing/TColor.h"

namespace kvarnet {

// A fill-style swatch: a rectangle with a one-pixel black outline, its inside painted with a
// brush. A hatched brush paints only its hatch lines, so the background of the container
// shows between them. Assistive technology sees a picture named by the fill style and the
// colour it shows.
class TShape : public PixelExactControl {
    Q_OBJECT

public:
    explicit TShape(TBrushStyle style, QWidget* parent = nullptr);

    TBrushStyle BrushStyle() const { return style_; }
    TColor BrushColor() const { return color_; }
    // Repaints at once, not at the next pass of the event loop.
    void SetBrushColor(TColor color);

    // The Russian name of a fill style, which assistive technology reads out.
    static QString StyleName(TBrushStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();

    TBrushStyle style_;
    TColor color_ = clBlack;
};

} // namespace kvarnet
