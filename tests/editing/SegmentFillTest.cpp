// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/SegmentFill.h"

#include "PixelCount.h"
#include "drawing/BrushPainter.h"
#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kvarnet {
namespace {

// The blank diagram at start: 5 circles, one horizontal diameter 2 pixels wide.
TBitmap BlankDiagram() {
    TBitmap bitmap(500, 500);
    diagram::Create(bitmap.Canvas(), {});
    return bitmap;
}

// Only clBlack counts as an outline colour. Colours one step away from it, in blue or in red, do
// not, so a near-black fill is never mistaken for an outline.
TEST(IsBorderColor, OnlyExactBlack) {
    EXPECT_TRUE(IsBorderColor(clBlack));
    EXPECT_FALSE(IsBorderColor(RgbColor(0, 0, 1)));
    EXPECT_FALSE(IsBorderColor(RgbColor(1, 0, 0)));
    EXPECT_FALSE(IsBorderColor(clWhite));
}

// The press at (250, 25) lies in the upper half of the outer ring, which is bounded by the outer
// circle, the second circle and the diameter.
TEST(FillSegment, PaintsTheSegmentInItsStyleAndLeavesTheBrushSolidInItsColour) {
    TBitmap bitmap = BlankDiagram();
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    FillSegment(canvas, 250, 25, TBrushStyle::bsSolid);
    EXPECT_EQ(bitmap.Pixel(250, 25), clRed);
    // (10, 240) lies left of the centre and just above the diameter, so the fill reached the far
    // end of the half ring.
    EXPECT_EQ(bitmap.Pixel(10, 240), clRed);    // the same half of the outer ring
    EXPECT_EQ(bitmap.Pixel(250, 475), clWhite); // the lower half lies beyond the diameter
    EXPECT_EQ(bitmap.Pixel(250, 75), clWhite);  // the next ring lies beyond its circle
    // (250, 0) lies on the outer circle, and the fill leaves that outline black.
    EXPECT_EQ(bitmap.Pixel(250, 0), clBlack);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);

    // A hatch over the fill keeps the red between its lines and leaves the brush solid.
    canvas.Brush.Color = clBlue;
    FillSegment(canvas, 250, 25, TBrushStyle::bsBDiagonal);
    int blue = 0;
    int red = 0;
    // At row 25 the outer circle spans about x = 141 to 359, since sqrt(250² - 225²) ≈ 109. The
    // second circle does not reach that row. So all 100 pixels from x = 200 to 299 lie in the
    // segment.
    for (int x = 200; x < 300; ++x) {
        blue += bitmap.Pixel(x, 25) == clBlue;
        red += bitmap.Pixel(x, 25) == clRed;
    }
    // One pixel in 8 along the row lies on a hatch line.
    EXPECT_GE(blue, 12);
    // 100 pixels with one in 8 on a line gives 12.5, so the count is 12 or 13 depending on where
    // the hatch pattern starts.
    EXPECT_LE(blue, 13);
    EXPECT_EQ(red, 100 - blue);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);
}

// (250, 0) is an outline pixel, so the fill must change nothing. Every pixel is compared with a
// freshly drawn diagram.
TEST(FillSegment, PressOnAnOutlinePaintsNothing) {
    const TBitmap before = BlankDiagram();
    TBitmap bitmap = BlankDiagram();
    bitmap.Canvas().Brush.Color = clRed;
    FillSegment(bitmap.Canvas(), 250, 0, TBrushStyle::bsSolid);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), before.Pixel(x, y));
}

using test::CountOf;

// A palette format. Only the bit depth and the colour table are set, and the other fields keep
// their defaults.
TBitmapFormat TableFormat(int bits, std::vector<TColor> table) {
    TBitmapFormat format;
    format.BitsPerPixel = bits;
    format.ColorTable = std::move(table);
    return format;
}

// A format whose pixels hold each channel under a bit mask, with no colour table.
TBitmapFormat MaskFormat(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    TBitmapFormat format;
    format.BitsPerPixel = bits;
    format.RedMask = red;
    format.GreenMask = green;
    format.BlueMask = blue;
    return format;
}

// Black is at index 0, which the fill never paints.
std::vector<TColor> StandardSixteen() {
    return {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
            clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
}

// Index i holds grey (i, i, i). Black is at index 0, and the nearest colour that is not black is
// (1, 1, 1) at index 1.
std::vector<TColor> Greys() {
    std::vector<TColor> table;
    table.reserve(256);
    for (int i = 0; i < 256; ++i)
        table.push_back(RgbColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                 static_cast<std::uint8_t>(i)));
    return table;
}

// A fill on a picture of few colours paints the nearest colour the picture holds, but never
// the outline colour: where that is the nearest, the next nearest.
struct FewColoursCase {
    // Serves both as the printed case name and, through the instantiation's lambda, as the test
    // name.
    std::string name;
    TBitmapFormat format;
    TColor fill;
    TBrushStyle style;
    // The colour expected on a pixel that the style paints. This may differ from `fill` when the
    // format cannot hold `fill` or would map it to black.
    TColor painted;
};

void PrintTo(const FewColoursCase& c, std::ostream* out) {
    *out << c.name;
}

class FillOnFewColours : public testing::TestWithParam<FewColoursCase> {};

TEST_P(FillOnFewColours, PaintsTheNearestColourThatIsNoOutline) {
    const FewColoursCase& c = GetParam();
    TBitmap bitmap = BlankDiagram();
    // The diagram is first converted to the reduced format. Its outline is counted afterwards, so
    // a later rise in the black count can only come from the fill.
    bitmap.SetFormat(c.format);
    const int outline = CountOf(bitmap, clBlack);
    TCanvas& canvas = bitmap.Canvas();
    // This test covers only colours the fill accepts. Refused colours are tested in
    // FillOnFewColours' companion suite, FillRefusal.
    ASSERT_FALSE(IsRefusedFillColor(bitmap, c.fill));
    canvas.Brush.Color = c.fill;
    FillSegment(canvas, 250, 25, c.style);
    EXPECT_EQ(CountOf(bitmap, clBlack), outline) << "a fill made outline pixels";
    // The test steps right from the press to the first pixel the style draws, so a hatch gap is
    // never taken for the painted colour.
    int x = 250;
    while (!OnHatchLine(c.style, x, 25))
        ++x;
    EXPECT_EQ(bitmap.Pixel(x, 25), c.painted);
    // The brush keeps the requested colour, not the substituted one.
    EXPECT_EQ(canvas.Brush.Color, c.fill);

    // The outlines are still those of the diagram: a later fill takes in the whole segment.
    canvas.Brush.Color = clWhite;
    FillSegment(canvas, 250, 25, TBrushStyle::bsSolid);
    canvas.Brush.Color = clRed;
    FillSegment(canvas, 250, 25, TBrushStyle::bsSolid);
    // The expected red is found the way the fill must choose it: the nearest pixel value the
    // format holds, other than the one for black. On a {black, white} table that is white.
    const TColor red = TBitmap::ToColor(bitmap.NearestPixelAvoiding(clRed, clBlack));
    EXPECT_EQ(bitmap.Pixel(250, 25), red);
    EXPECT_EQ(bitmap.Pixel(10, 240), red);
}

// The expected colours follow from nearest-but-not-black. In 5-5-5, (0, 0, 1) would become black,
// and the next blue level is 8. In 5-6-5, green has the finer step, so (0, 4, 0) is nearer. For
// (3, 0, 1), raising red to 8 is about 5.1 away while raising blue to 8 is about 7.6 away, so red
// wins.
INSTANTIATE_TEST_SUITE_P(
    Formats, FillOnFewColours,
    testing::Values(
        FewColoursCase{"OneBitRedTakesWhite", TableFormat(1, {clBlack, clWhite}), clRed,
                       TBrushStyle::bsSolid, clWhite},
        FewColoursCase{"OneBitHatchTakesWhite", TableFormat(1, {clBlack, clWhite}), clBlue,
                       TBrushStyle::bsFDiagonal, clWhite},
        FewColoursCase{"OneBitWhiteFirstBackwardHatch", TableFormat(1, {clWhite, clBlack}),
                       RgbColor(0, 0, 1), TBrushStyle::bsBDiagonal, clWhite},
        FewColoursCase{"FourBitNearBlackTakesNavy", TableFormat(4, StandardSixteen()),
                       RgbColor(0, 0, 1), TBrushStyle::bsSolid, clNavy},
        FewColoursCase{"FourBitRedStaysRed", TableFormat(4, StandardSixteen()), clRed,
                       TBrushStyle::bsSolid, clRed},
        FewColoursCase{"FourBitNearBlackHatch", TableFormat(4, StandardSixteen()),
                       RgbColor(20, 0, 0), TBrushStyle::bsFDiagonal, clMaroon},
        FewColoursCase{"EightBitNearBlackTakesTheNextGrey", TableFormat(8, Greys()),
                       RgbColor(0, 0, 1), TBrushStyle::bsSolid, RgbColor(1, 1, 1)},
        FewColoursCase{"EightBitRepeatedBlackIsSkipped",
                       TableFormat(8, {clBlack, clBlack, RgbColor(0, 0, 90), clWhite}),
                       RgbColor(0, 0, 30), TBrushStyle::bsBDiagonal, RgbColor(0, 0, 90)},
        FewColoursCase{"SixteenBitFiveFiveFiveRaisesBlue", MaskFormat(16, 0x7C00, 0x03E0, 0x001F),
                       RgbColor(0, 0, 1), TBrushStyle::bsSolid, RgbColor(0, 0, 8)},
        FewColoursCase{"SixteenBitFiveSixFiveRaisesGreen", MaskFormat(16, 0xF800, 0x07E0, 0x001F),
                       RgbColor(0, 0, 1), TBrushStyle::bsSolid, RgbColor(0, 4, 0)},
        FewColoursCase{"SixteenBitNearBlackRedRaisesRed", MaskFormat(16, 0x7C00, 0x03E0, 0x001F),
                       RgbColor(3, 0, 1), TBrushStyle::bsSolid, RgbColor(8, 0, 0)},
        FewColoursCase{"ThirtyTwoBitKeepsEveryColour", MaskFormat(32, 0xFF0000, 0x00FF00, 0x0000FF),
                       RgbColor(0, 0, 1), TBrushStyle::bsSolid, RgbColor(0, 0, 1)}),
    [](const testing::TestParamInfo<FewColoursCase>& info) { return info.param.name; });

// The black refusal of a press covers every colour on a picture that holds no other colour.
struct RefusalCase {
    std::string name;
    TBitmapFormat format;
    TColor fill;
    bool refused;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class FillRefusal : public testing::TestWithParam<RefusalCase> {};

// For each format, the test checks whether the colour is refused, and then checks that a refused
// fill leaves every pixel as it was.
TEST_P(FillRefusal, RefusedColoursPaintNothing) {
    const RefusalCase& c = GetParam();
    TBitmap bitmap = BlankDiagram();
    bitmap.SetFormat(c.format);
    EXPECT_EQ(IsRefusedFillColor(bitmap, c.fill), c.refused);
    // Accepted colours, and black itself, end the test here. Only refused colours other than black
    // go on to the fill check.
    if (!c.refused || IsBorderColor(c.fill))
        return;
    const TBitmap before(bitmap);
    bitmap.Canvas().Brush.Color = c.fill;
    FillSegment(bitmap.Canvas(), 250, 25, TBrushStyle::bsSolid);
    EXPECT_TRUE(SamePixels(bitmap, before));
}

// Black is refused in every format, including a table that lacks it. A format with no colour but
// black, such as a black-only table or all-zero masks, refuses any colour. A single non-zero mask
// is enough to accept red.
INSTANTIATE_TEST_SUITE_P(
    Formats, FillRefusal,
    testing::Values(RefusalCase{"DeepBlack", {}, clBlack, true},
                    RefusalCase{"DeepNearBlack", {}, RgbColor(0, 0, 1), false},
                    RefusalCase{"OneBitBlack", TableFormat(1, {clBlack, clWhite}), clBlack, true},
                    RefusalCase{"OneBitRed", TableFormat(1, {clBlack, clWhite}), clRed, false},
                    RefusalCase{"BlackOnlyTable", TableFormat(1, {clBlack, clBlack}), clRed, true},
                    RefusalCase{"BlackOnlyTableWhite", TableFormat(8, {clBlack}), clWhite, true},
                    RefusalCase{"NoBlackInTheTable", TableFormat(4, {clNavy, clWhite}), clBlack,
                                true},
                    RefusalCase{"MasksOfNothing", MaskFormat(16, 0, 0, 0), clRed, true},
                    RefusalCase{"OneChannelMask", MaskFormat(16, 0, 0, 0x001F), clRed, false}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
} // namespace kvarnet
