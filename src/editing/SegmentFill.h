// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBrush.h"
#include "drawing/TColor.h"

namespace kvarnet {

class TBitmap;
class TCanvas;

// Black draws the outlines of the diagram: a fill stops at black pixels, and black is never
// a fill colour, so a fill never makes new outlines.
inline constexpr TColor kBorderColor = clBlack;

// Whether a colour is the outline colour. Only that exact value is; a colour a step away
// from it is an ordinary fill colour.
constexpr bool IsBorderColor(TColor color) {
    return color == kBorderColor;
}

// Whether a press refuses `color` as the fill colour of `picture`: the border colour is
// refused, and so is every colour on a picture that holds no colour but the border colour,
// since a fill paints the nearest colour the picture holds other than the border colour.
bool IsRefusedFillColor(const TBitmap& picture, TColor color);

// The fill of a press: the region around (x, y) up to the outlines is painted with the
// canvas's brush colour in the given style (on a picture of few colours, the nearest one it
// holds other than the border colour), and the brush is solid again afterwards. A press
// on an outline pixel or outside the picture paints nothing.
void FillSegment(TCanvas& canvas, int x, int y, TBrushStyle style);

} // namespace kvarnet
