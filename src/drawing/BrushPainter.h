// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"
#include "drawing/TBrush.h"

namespace kvarnet {

// Whether the hatch of a brush style passes through pixel (x, y). The hatch is fixed to the
// bitmap: lines one pixel wide every 8 pixels along each row and column, so fills with the
// same style put their lines on the same pixels wherever they start.
constexpr bool OnHatchLine(TBrushStyle style, int x, int y) {
    switch (style) {
    case TBrushStyle::bsSolid:
        return true;
    case TBrushStyle::bsFDiagonal: // top-left to bottom-right
        return ((x - y) & 7) == 0;
    case TBrushStyle::bsBDiagonal: // bottom-left to top-right
        return ((x + y) & 7) == 7;
    }
    return false;
}

// Sets `count` pixels from `first` on to one value: the run of every solid fill and stroke.
void FillPixels(TBitmap::Pixel32* first, std::size_t count, TBitmap::Pixel32 pixel);

// Paints pixels x1 .. x2 (both included, already clipped to the bitmap) of row y with the
// brush: all of them with a solid brush, those on the hatch lines otherwise.
void PaintRun(TBitmap& bitmap, int y, int x1, int x2, const TBrush& brush);
// The same with the pixel the brush puts down given.
void PaintRun(TBitmap& bitmap, int y, int x1, int x2, TBrushStyle style, TBitmap::Pixel32 pixel);

} // namespace kvarnet
