#pragma once

#include "drawing/TColor.h"

#include <cstdint>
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
class FloodFill {
public:
    // The runs of the region around (x, y), each pixel in exactly one run; empty when
    // (x, y) lies outside the bitmap or on the border colour. Valid until the next call.
    const std::vector<PixelRun>& FindRegion(const TBitmap& bitmap, int x, int y, TColor border);

private:
    std::vector<std::uint8_t> visited_;
    // A run whose neighbours are still to be looked at, and the run it was found from.
    struct Pending {
        PixelRun run;
        PixelRun parent;
    };

    std::vector<Pending> pending_;
    std::vector<PixelRun> runs_;
};

} // namespace kvarnet
