#include "editing/SegmentFill.h"

#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <gtest/gtest.h>

namespace kvarnet {
namespace {

// The blank diagram at start: 5 circles, one horizontal diameter 2 pixels wide.
TBitmap BlankDiagram() {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    diagram::Clear(canvas);
    diagram::DrawCircles(canvas, 5);
    diagram::RestoreRays(canvas, 2, 2, diagram::Orientation::Horizontal);
    return bitmap;
}

TEST(IsBorderColor, OnlyExactBlack) {
    EXPECT_TRUE(IsBorderColor(clBlack));
    EXPECT_FALSE(IsBorderColor(RgbColor(0, 0, 1)));
    EXPECT_FALSE(IsBorderColor(RgbColor(1, 0, 0)));
    EXPECT_FALSE(IsBorderColor(clWhite));
}

TEST(FillSegment, PaintsTheSegmentInItsStyleAndLeavesTheBrushSolidInItsColour) {
    TBitmap bitmap = BlankDiagram();
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    FillSegment(canvas, 250, 25, TBrushStyle::bsSolid);
    EXPECT_EQ(bitmap.Pixel(250, 25), clRed);
    EXPECT_EQ(bitmap.Pixel(10, 240), clRed);    // the same half of the outer ring
    EXPECT_EQ(bitmap.Pixel(250, 475), clWhite); // the lower half lies beyond the diameter
    EXPECT_EQ(bitmap.Pixel(250, 75), clWhite);  // the next ring lies beyond its circle
    EXPECT_EQ(bitmap.Pixel(250, 0), clBlack);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);

    // A hatch over the fill keeps the red between its lines and leaves the brush solid.
    canvas.Brush.Color = clBlue;
    FillSegment(canvas, 250, 25, TBrushStyle::bsBDiagonal);
    int blue = 0;
    int red = 0;
    for (int x = 200; x < 300; ++x) {
        blue += bitmap.Pixel(x, 25) == clBlue;
        red += bitmap.Pixel(x, 25) == clRed;
    }
    // One pixel in 8 along the row lies on a hatch line.
    EXPECT_GE(blue, 12);
    EXPECT_LE(blue, 13);
    EXPECT_EQ(red, 100 - blue);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);
}

TEST(FillSegment, PressOnAnOutlinePaintsNothing) {
    const TBitmap before = BlankDiagram();
    TBitmap bitmap = BlankDiagram();
    bitmap.Canvas().Brush.Color = clRed;
    FillSegment(bitmap.Canvas(), 250, 0, TBrushStyle::bsSolid);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), before.Pixel(x, y));
}

} // namespace
} // namespace kvarnet
