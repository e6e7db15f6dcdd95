// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"

#include <numeric>
#include <vector>

namespace kvarnet::test {

// Labels the 4-connected regions of pixels that are not of the border colour, sharing
// nothing with the canvas's fill: runs of each row are joined with the runs they overlap in
// the row above, with a union-find. Border pixels get -1, regions 0, 1, 2 … in the order
// their first pixel comes in row-major order. Returns the number of regions.
inline int LabelRegions(const TBitmap& bitmap, TColor border, std::vector<int>& labels) {
    struct Run {
        int y, x1, x2;
    };
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const TBitmap::Pixel32 stop = TBitmap::ToPixel(border);
    std::vector<Run> runs;
    std::vector<int> parent;
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::size_t previous = 0; // first run of the row above
    for (int y = 0; y < h; ++y) {
        const TBitmap::Pixel32* row = bitmap.ScanLine(y);
        const std::size_t current = runs.size();
        for (int x = 0; x < w;) {
            if (row[x] == stop) {
                ++x;
                continue;
            }
            const int x1 = x;
            while (x < w && row[x] != stop)
                ++x;
            runs.push_back({y, x1, x - 1});
            parent.push_back(static_cast<int>(runs.size()) - 1);
        }
        for (std::size_t a = previous, b = current; a < current && b < runs.size();) {
            if (runs[a].x2 >= runs[b].x1 && runs[b].x2 >= runs[a].x1)
                parent[root(static_cast<int>(b))] = root(static_cast<int>(a));
            if (runs[a].x2 < runs[b].x2)
                ++a;
            else
                ++b;
        }
        previous = current;
    }
    labels.assign(static_cast<std::size_t>(w) * h, -1);
    std::vector<int> compact(runs.size(), -1);
    int count = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int r = root(static_cast<int>(i));
        if (compact[r] < 0)
            compact[r] = count++;
        int* out = labels.data() + static_cast<std::size_t>(runs[i].y) * w;
        std::fill(out + runs[i].x1, out + runs[i].x2 + 1, compact[r]);
    }
    return count;
}

inline std::vector<int> LabelRegions(const TBitmap& bitmap, TColor border) {
    std::vector<int> labels;
    LabelRegions(bitmap, border, labels);
    return labels;
}

} // namespace kvarnet::test
