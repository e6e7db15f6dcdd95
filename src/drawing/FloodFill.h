// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TColor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

class TBitmap;

// A horizontal run of pixels x1 .. x2 (both included) on row y.
struct PixelRun {
    int y = 0;
    int x1 = 0;
    int x2 = 0;
    friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// Finds the region of a border fill as horizontal runs. The region is every pixel reached
// from the seed by steps to the left, right, upper or lower neighbour without entering a
// pixel of the border colour; steps across a corner are never taken, so an 8-connected
// outline closes it. The object keeps its scratch memory between calls, and each call
// clears only what it used, so a fill of a small region costs little whatever the bitmap.
// The marks of a row are cleared when a call first reaches it, so the first fill of a new
// object does not clear the whole mask either. A call that fails for lack of memory leaves
// the scratch as good as before.
class FloodFill {
public:
    // The runs of the region around (x, y), each pixel in exactly one run; empty when
    // (x, y) lies outside the bitmap or on the border colour. Valid until the next call.
    const std::vector<PixelRun>& FindRegion(const TBitmap& bitmap, int x, int y, TColor border);

private:
    // The marks of row y, cleared first if the row is not known to be clear.
    std::uint8_t* VisitedRow(int y);
    // Fills runs_ with the region, its marks cleared again after.
    void FindRuns(const TBitmap& bitmap, int x, int y, std::uint32_t stop);

    // One mark a pixel of the last bitmap's size, all clear between calls in the rows that
    // rowClear_ says are; the other rows hold anything.
    std::unique_ptr<std::uint8_t[]> visited_;
    std::size_t visitedSize_ = 0;
    int width_ = 0;
    std::vector<std::uint8_t> rowClear_;
    // A run whose neighbours are still to be looked at, and the run it was found from.
    struct Pending {
        PixelRun run;
        PixelRun parent;
    };

    std::vector<Pending> pending_;
    std::vector<PixelRun> runs_;
};

} // namespace kvarnet
