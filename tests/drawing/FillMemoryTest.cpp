// A fill that runs out of memory part way leaves the picture and the canvas's fill scratch as
// they were, so the next fill on the same canvas is whole. Allocations are made to fail on
// demand by replacing the global operator new, so this is a program of its own.
#include "AllocationFailures.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <gtest/gtest.h>
#include <new>
#include <string>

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

// The small fill inside the box first, or not, and the fill of everything else.
void SmallFill(TBitmap& bitmap) {
    bitmap.Canvas().Brush.Color = clBlue;
    bitmap.Canvas().FloodFill(4, 4, clBlack);
}

void LargeFill(TBitmap& bitmap) {
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FloodFill(300, 300, clBlack);
}

class FailingFill : public ::testing::TestWithParam<bool> {};

TEST_P(FailingFill, LeavesPictureAndScratchAsTheyWere) {
    const bool smallFillFirst = GetParam();
    TBitmap before = Dots();
    if (smallFillFirst)
        SmallFill(before);
    TBitmap whole = before;
    LargeFill(whole);
    ASSERT_FALSE(SamePixels(whole, before));

    // Each allocation of the large fill fails in turn, until the fill gets through; after
    // each failure the same canvas fills the whole region.
    int failures = 0;
    for (int allowed = 0;; ++allowed) {
        TBitmap bitmap = Dots();
        if (smallFillFirst)
            SmallFill(bitmap);
        bool failed = false;
        try {
            AllocationsFailAfter fail(allowed);
            LargeFill(bitmap);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        if (!failed) {
            EXPECT_TRUE(SamePixels(bitmap, whole));
            break;
        }
        ++failures;
        ASSERT_TRUE(SamePixels(bitmap, before)) << "failing allocation " << allowed;
        LargeFill(bitmap);
        ASSERT_TRUE(SamePixels(bitmap, whole)) << "fill after failing allocation " << allowed;
        // And a fill of the small region too, in a colour of its own.
        TBitmap expected = whole;
        expected.Canvas().Brush.Color = clGreen;
        expected.Canvas().FloodFill(4, 4, clBlack);
        bitmap.Canvas().Brush.Color = clGreen;
        bitmap.Canvas().FloodFill(4, 4, clBlack);
        ASSERT_TRUE(SamePixels(bitmap, expected)) << "after failing allocation " << allowed;
    }
    EXPECT_GT(failures, 2);
}

INSTANTIATE_TEST_SUITE_P(Canvases, FailingFill, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AfterASmallFill" : "Fresh");
});

} // namespace
} // namespace kvarnet
