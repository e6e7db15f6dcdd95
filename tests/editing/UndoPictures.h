// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <vector>

namespace kvarnet {

using Pixels = std::vector<TBitmap::Pixel32>;

// The top-left 500 × 500 pixels of a picture: what a snapshot holds.
inline Pixels TopLeft(const TBitmap& bitmap) {
    Pixels pixels;
    for (int y = 0; y < 500; ++y)
        pixels.insert(pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 500);
    return pixels;
}

// A blank diagram of five circles with rays 2 pixels wide.
inline TBitmap Diagram(int sectors) {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    diagram::Clear(canvas);
    canvas.Brush.Color = clWhite;
    diagram::DrawCircles(canvas, 5);
    diagram::RestoreRays(canvas, sectors, 2, diagram::Orientation::Horizontal);
    return bitmap;
}

} // namespace kvarnet
