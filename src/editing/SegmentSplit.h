// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TPoint.h"

#include <optional>

namespace kvarnet {

class TCanvas;

// The line of a split: from `start` towards `end`, drawn as a pen line from the one to the
// other (so `end` itself is left out by a one-pixel pen).
struct SplitLine {
    TPoint start;
    TPoint end;
    friend bool operator==(const SplitLine&, const SplitLine&) = default;
};

// The radial line that splits the segment under (x, y) in a diagram of `circles` rings
// around (centre, centre). Circle i has the radius t = 500·i / 2n. The direction θ of the
// press is worked out in extended precision and kept as a double; the ring that holds the
// press is the first i whose rounded projections t·cos θ and t·sin θ reach at least as far
// as the press along both axes. The line runs from that circle inwards to n / 2 pixels
// beyond the ring's inner circle, or to the centre in the innermost ring.
//
// None when the press lies outside the outer circle, when `circles` is 0 or less, and on the
// centre pixel itself, which has no direction. Any count is exact and quick: the rings are
// searched by halving, which finds the same first ring as trying them in order, since the
// projections only grow with i.
std::optional<SplitLine> SplitLineAt(int centre, int circles, int x, int y);

// Draws the split line of a press with the canvas's pen, if there is one; sets nothing.
void DrawSplitLine(TCanvas& canvas, int centre, int circles, int x, int y);

} // namespace kvarnet
