// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// A fill that runs out of memory part way leaves the picture and the fill scratch as they
// were, so the next fill is whole. Allocations are made to fail on demand by replacing the
// global operator new, so this is a program of its own.
#include "AllocationFailures.h"
#include "drawing/FloodFill.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace kvarnet {
namespace {

// A 500 × 500 picture of isolated black dots, one in every 2 × 2 block, with a small black
// box in the top-left corner whose inside is a region of its own.
TBitmap Dots() {
    TBitmap bitmap(500, 500, clWhite);
    for (int y = 1; y < 500; y += 2)
        for (int x = 1; x < 500; x += 2)
            bitmap.SetPixel(x, y, clBlack);
    for (int i = 0; i <= 10; ++i) {
        for (const int edge : {0, 10}) {
            bitmap.SetPixel(i, edge, clBlack);
            bitmap.SetPixel(edge, i, clBlack);
        }
    }
    return bitmap;
}

std::vector<PixelRun> Sorted(std::vector<PixelRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const PixelRun& a, const PixelRun& b) {
        return std::tie(a.y, a.x1) < std::tie(b.y, b.x1);
    });
    return runs;
}

class FailingRegion : public ::testing::TestWithParam<bool> {};

TEST_P(FailingRegion, LeavesTheScratchSoundForTheNextFills) {
    const bool smallFirst = GetParam();
    const TBitmap dots = Dots();
    FloodFill reference;
    const std::vector<PixelRun> small = Sorted(reference.FindRegion(dots, 4, 4, clBlack));
    const std::vector<PixelRun> large = Sorted(reference.FindRegion(dots, 300, 300, clBlack));
    ASSERT_GT(large.size(), 60000u);

    // Each allocation of the large region fails in turn, on a new scratch or on one that has
    // found the small region, until it gets through; after each failure the same scratch
    // finds both regions whole.
    int failures = 0;
    for (int allowed = 0;; ++allowed) {
        FloodFill fill;
        if (smallFirst)
            fill.FindRegion(dots, 4, 4, clBlack);
        bool failed = false;
        try {
            AllocationsFailAfter fail(allowed);
            fill.FindRegion(dots, 300, 300, clBlack);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        if (!failed) {
            EXPECT_EQ(Sorted(fill.FindRegion(dots, 300, 300, clBlack)), large);
            break;
        }
        ++failures;
        ASSERT_EQ(Sorted(fill.FindRegion(dots, 300, 300, clBlack)), large)
            << "after failing allocation " << allowed;
        ASSERT_EQ(Sorted(fill.FindRegion(dots, 4, 4, clBlack)), small)
            << "after failing allocation " << allowed;
    }
    EXPECT_GT(failures, 2);
}

INSTANTIATE_TEST_SUITE_P(Scratches, FailingRegion, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AfterASmallRegion" : "New");
});

TEST(FailingFill, PaintsNothingAndTheNextFillIsWhole) {
    // A fill of a bitmap of another size first, so that the fill of the dots needs new
    // scratch memory.
    TBitmap other(300, 200);
    other.Canvas().FloodFill(10, 10, clBlack);
    const TBitmap before = Dots();
    TBitmap whole = before;
    whole.Canvas().Brush.Color = clRed;
    whole.Canvas().FloodFill(300, 300, clBlack);
    other.Canvas().FloodFill(10, 10, clBlack);

    TBitmap bitmap = before;
    bitmap.Canvas().Brush.Color = clRed;
    {
        AllocationsFailAfter fail(0);
        EXPECT_THROW(bitmap.Canvas().FloodFill(300, 300, clBlack), std::bad_alloc);
    }
    EXPECT_TRUE(SamePixels(bitmap, before));
    bitmap.Canvas().FloodFill(300, 300, clBlack);
    EXPECT_TRUE(SamePixels(bitmap, whole));
}

} // namespace
} // namespace kvarnet
