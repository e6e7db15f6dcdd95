// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/SegmentFill.h"

#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

namespace kvarnet {

// A nearest match that is still the border pixel means the picture holds no other colour to paint
// with.
bool IsRefusedFillColor(const TBitmap& picture, TColor color) {
    return IsBorderColor(color) ||
           picture.NearestPixelAvoiding(color, kBorderColor) == TBitmap::ToPixel(kBorderColor);
}

void FillSegment(TCanvas& canvas, int x, int y, TBrushStyle style) {
    canvas.Brush.Style = style;
    canvas.FloodFill(x, y, kBorderColor);
    // Restored even when the fill painted nothing.
    canvas.Brush.Style = TBrushStyle::bsSolid;
}

} // namespace kvarnet
