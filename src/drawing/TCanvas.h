// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/FloodFill.h"
#include "drawing/TBrush.h"
#include "drawing/TColor.h"
#include "drawing/TPen.h"
#include "drawing/TPoint.h"

namespace kvarnet {

class TBitmap;

// The drawing state of one bitmap (pen, brush, current position) and the operations that
// paint with it. Coordinates are bitmap pixels; whatever falls outside the bitmap is clipped
// without error. Every operation but MoveTo reports a change to the bitmap's OnChange.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;

    // The circle or ellipse inscribed in the box of columns x1 .. x2 - 1 and rows y1 .. y2 - 1:
    // a closed 8-connected one-pixel outline in the pen colour that reaches all four sides of
    // the box, its inside painted with the brush.
    void Ellipse(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Width 0 or 1: an 8-connected one-pixel line that includes the start pixel and leaves
    // out the end pixel. Width w >= 2: a stroke w pixels thick with round ends, which covers
    // the end pixel. The end becomes the current position.
    void LineTo(int x, int y);
    // Every pixel with left <= x < right and top <= y < bottom takes the brush.
    void FillRect(int left, int top, int right, int bottom);
    // Paints with the brush the 4-connected region around (x, y) that holds no pixel of the
    // border colour. Nothing happens when (x, y) lies outside or on the border colour.
    void FloodFill(int x, int y, TColor border);

    TPoint PenPos() const { return penPos_; }

private:
    void ThinLine(TPoint from, TPoint to);
    void WideLine(TPoint from, TPoint to, int width);

    TBitmap& bitmap_;
    TPoint penPos_;
};

} // namespace kvarnet
