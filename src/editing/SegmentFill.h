#pragma once

#include "drawing/TBrush.h"
#include "drawing/TColor.h"

namespace kvarnet {

class TCanvas;

// Black draws the outlines of the diagram: a fill stops at black pixels, and black is never
// a fill colour, so a fill never makes new outlines.
inline constexpr TColor kBorderColor = clBlack;

// Whether a colour is the outline colour. Only that exact value is; a colour a step away
// from it is an ordinary fill colour.
constexpr bool IsBorderColor(TColor color) {
    return color == kBorderColor;
}

// The fill of a press: the region around (x, y) up to the outlines is painted with the
// canvas's brush colour in the given style, and the brush is solid again afterwards. A press
// on an outline pixel or outside the picture paints nothing.
void FillSegment(TCanvas& canvas, int x, int y, TBrushStyle style);

} // namespace kvarnet
