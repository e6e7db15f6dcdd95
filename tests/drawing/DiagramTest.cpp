// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Diagram.h"

#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <vector>

namespace kvarnet {
namespace {

using diagram::Orientation;

// One table row: a sector count and the end points RayEnds is expected to give for each
// orientation on a 500 × 500 picture, listed in the order the rays come out. Every horizontal list
// ends with the ray pointing left, (0, 250), and every vertical list ends with the ray pointing
// down, (250, 500).
struct RayCase {
    int sectors;
    std::vector<TPoint> horizontal;
    std::vector<TPoint> vertical;
};

// Each end lies 250 pixels from the centre (250, 250), rounded to whole pixels. For example, ray 1
// of N = 3 horizontal lies at 120°: x = 250 − 250·cos 120° = 375 and y = 250 − 250·sin 120° ≈
// 33.49, which rounds to 33.
const RayCase kRayCases[] = {
    {2, {{500, 250}, {0, 250}}, {{250, 0}, {250, 500}}},
    {3, {{375, 33}, {375, 467}, {0, 250}}, {{467, 125}, {33, 125}, {250, 500}}},
    {4, {{250, 0}, {500, 250}, {250, 500}, {0, 250}}, {{500, 250}, {250, 0}, {0, 250}, {250, 500}}},
    {6,
     {{125, 33}, {375, 33}, {500, 250}, {375, 467}, {125, 467}, {0, 250}},
     {{467, 375}, {467, 125}, {250, 0}, {33, 125}, {33, 375}, {250, 500}}},
    {8,
     {{73, 73}, {250, 0}, {427, 73}, {500, 250}, {427, 427}, {250, 500}, {73, 427}, {0, 250}},
     {{427, 427}, {500, 250}, {427, 73}, {250, 0}, {73, 73}, {0, 250}, {73, 427}, {250, 500}}},
};

// This printer lets failure messages name a case by its sector count alone, instead of dumping
// both point vectors.
void PrintTo(const RayCase& c, std::ostream* out) {
    *out << "N=" << c.sectors;
}

class RayEndsTest : public ::testing::TestWithParam<RayCase> {};

// A single table row checks both orientations. Each ray is compared coordinate by coordinate, so a
// failure shows which ray and which axis is wrong.
TEST_P(RayEndsTest, EndPointsInDrawingOrder) {
    const RayCase& c = GetParam();
    for (const auto& [orientation, expected] : {std::pair{Orientation::Horizontal, c.horizontal},
                                                std::pair{Orientation::Vertical, c.vertical}}) {
        std::vector<TPoint> ends = diagram::RayEnds(c.sectors, orientation);
        // RayEnds may yield N ends or N + 1 ends. Any larger excess fails the size check below
        // once the one allowed extra is removed.
        ASSERT_GE(ends.size(), expected.size());
        // The loop's extra pass, where there is one, must give the same end as ray 1. It is
        // dropped so that the lists can be compared index by index.
        if (ends.size() == expected.size() + 1) {
            EXPECT_EQ(ends.back(), ends.front()); // the extra pass repeats the first ray
            ends.pop_back();
        }
        ASSERT_EQ(ends.size(), expected.size());
        for (std::size_t i = 0; i < ends.size(); ++i) {
            // The message counts rays from 1, matching the k of the angle 2πk/N.
            EXPECT_EQ(ends[i].X, expected[i].X) << "N=" << c.sectors << " ray " << i + 1;
            EXPECT_EQ(ends[i].Y, expected[i].Y) << "N=" << c.sectors << " ray " << i + 1;
        }
    }
}

// Test names become N2, N3 and so on. They stay unique because no sector count appears twice in
// the table.
INSTANTIATE_TEST_SUITE_P(Table, RayEndsTest, ::testing::ValuesIn(kRayCases),
                         [](const auto& info) { return "N" + std::to_string(info.param.sectors); });

// The loop runs until the double sum reaches the extended 2π: N or N + 1 passes. Of 2 .. 360,
// 199 take N + 1, and every N gives exactly N distinct rays, the last one N's own direction.
TEST(RayEnds, PassCountsForEverySectorCount) {
    // This counts the sector counts from 2 to 360 whose result carries the extra (N + 1)th end.
    int extra = 0;
    for (int n = 2; n <= 360; ++n) {
        const std::vector<TPoint> ends = diagram::RayEnds(n, Orientation::Horizontal);
        ASSERT_TRUE(ends.size() == static_cast<std::size_t>(n) ||
                    ends.size() == static_cast<std::size_t>(n) + 1)
            << n;
        // The comparison is a bool, so it adds 1 when the extra pass happened and 0 otherwise.
        extra += ends.size() == static_cast<std::size_t>(n) + 1;
        // The pass count must not depend on orientation: vertical must give as many ends as
        // horizontal for the same N.
        ASSERT_EQ(diagram::RayEnds(n, Orientation::Vertical).size(), ends.size()) << n;
        // The set keeps each (X, Y) pair once. A repeated ray 1 therefore adds nothing, and N
        // entries mean the N rays are all different.
        const std::set<std::pair<int, int>> distinct = [&] {
            std::set<std::pair<int, int>> s;
            for (const TPoint& p : ends)
                s.insert({p.X, p.Y});
            return s;
        }();
        ASSERT_EQ(distinct.size(), static_cast<std::size_t>(n)) << n;
        // Ray N is the full turn, so for horizontal it always points left, whether or not an extra
        // end follows it.
        ASSERT_EQ(ends[n - 1], (TPoint{0, 250})) << n;
    }
    EXPECT_EQ(extra, 199);
    // Spot checks on both sides of the split: these counts take the extra pass, while 3, 6, 12, 90
    // and 357 stop after exactly N passes.
    for (const int n : {2, 4, 5, 7, 8, 9, 10, 360})
        EXPECT_EQ(diagram::RayEnds(n, Orientation::Horizontal).size(), n + 1u) << n;
    for (const int n : {3, 6, 12, 90, 357})
        EXPECT_EQ(diagram::RayEnds(n, Orientation::Horizontal).size(), n + 0u) << n;
}

TEST(RayEnds, ValuesOutsideTheFieldRange) {
    // Zero and negative counts, INT_MIN included, give no rays at all.
    EXPECT_TRUE(diagram::RayEnds(0, Orientation::Horizontal).empty());
    EXPECT_TRUE(diagram::RayEnds(-5, Orientation::Vertical).empty());
    EXPECT_TRUE(diagram::RayEnds(INT_MIN, Orientation::Vertical).empty());
    // A single sector still gives one ray, the full turn pointing left.
    EXPECT_EQ(diagram::RayEnds(1, Orientation::Horizontal).front(), (TPoint{0, 250}));
    // Counts above 360 are not cut back to 360: 400 gives at least 400 ends.
    EXPECT_GE(diagram::RayEnds(400, Orientation::Horizontal).size(), 400u);
    // INT_MAX is held to diagram::kMaxRays rays, plus at most the one repeated end of the extra
    // pass.
    const std::size_t most = diagram::RayEnds(INT_MAX, Orientation::Horizontal).size();
    EXPECT_LE(most, static_cast<std::size_t>(diagram::kMaxRays) + 1);
    EXPECT_GE(most, static_cast<std::size_t>(diagram::kMaxRays));
}

// Exact halves go to the even neighbour, negative ones too, so −0.5 becomes 0 and −2.5 becomes −2.
// Anything else goes to the nearest integer. The last case sits 1e-14 above 216.5 and is expected
// to round up to 217, not down to the even 216.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<long double, long long> cases[] = {{2.5L, 2},
                                                       {3.5L, 4},
                                                       {-2.5L, -2},
                                                       {-3.5L, -4},
                                                       {0.5L, 0},
                                                       {1.5L, 2},
                                                       {2.4L, 2},
                                                       {2.6L, 3},
                                                       {-2.6L, -3},
                                                       {0.0L, 0},
                                                       {249.5L, 250},
                                                       {-0.5L, 0},
                                                       {216.50000000000001L, 217}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(diagram::RoundHalfEven(value), expected) << static_cast<double>(value);
}

// For 2 to 250 circles the step is 250 / circles, truncated: 250 / 4 = 62.5 gives 62, and 250 / 7
// gives 35. One circle, 251 and more, zero and negative counts all give 0.
TEST(RingStep, IntegerDivisionOfTheSurface) {
    const std::pair<int, int> cases[] = {{1, 0},       {2, 125}, {3, 83},  {4, 62},
                                         {5, 50},      {7, 35},  {250, 1}, {251, 0},
                                         {INT_MAX, 0}, {0, 0},   {-3, 0}};
    for (const auto& [circles, step] : cases)
        EXPECT_EQ(diagram::RingStep(circles), step) << circles;
}

// This draws the diagram on a fresh 500 × 500 white bitmap and returns the bitmap.
TBitmap Create(int circles, int sectors, int width, Orientation orientation) {
    TBitmap bitmap(500, 500, clWhite);
    diagram::Create(bitmap.Canvas(), {circles, sectors, width, orientation});
    return bitmap;
}

// Leftmost black pixel of row y, or -1.
int FirstBlack(const TBitmap& bitmap, int y, int from = 0) {
    for (int x = from; x < bitmap.Width(); ++x)
        if (bitmap.Pixel(x, y) == clBlack)
            return x;
    return -1;
}

// With 5 circles the step is 250 / 5 = 50. Circle k's box is inset 50·(k − 1), so its outline
// crosses the middle column at rows d and 499 − d.
TEST(Create, StartValuesGiveFiveCirclesAndATwoPixelDiameter) {
    const TBitmap bitmap = Create(5, 2, 2, Orientation::Horizontal);
    // Along the vertical through the middle, the circles are crossed at rows d and 499 - d for
    // d = 0, 50, 100, 150, 200.
    std::vector<int> rows;
    // Rows 249 and 250 are skipped because the two-pixel horizontal diameter blackens them.
    for (int y = 0; y < 500; ++y)
        if (bitmap.Pixel(100 + 150, y) == clBlack && (y < 249 || y > 250))
            rows.push_back(y);
    EXPECT_EQ(rows, (std::vector<int>{0, 50, 100, 150, 200, 299, 349, 399, 449, 499}));
    // N = 2 horizontal gives the rays to (500, 250) and (0, 250). Drawn two pixels wide, together
    // they cover rows 249 and 250 across the whole width.
    for (int x = 0; x < 500; ++x) {
        ASSERT_EQ(bitmap.Pixel(x, 249), clBlack) << x;
        ASSERT_EQ(bitmap.Pixel(x, 250), clBlack) << x;
    }
    // These columns lie midway between circle crossings. White rows just above and below show that
    // the diameter is exactly two rows thick.
    for (const int x : {25, 75, 125, 175, 225, 275, 325, 375, 425, 475}) {
        EXPECT_EQ(bitmap.Pixel(x, 248), clWhite) << x;
        EXPECT_EQ(bitmap.Pixel(x, 251), clWhite) << x;
    }
}

TEST(Create, CircleBoxesFollowTheRingStep) {
    // n = 3: boxes (83, 83, 417, 417) and (166, 166, 334, 334); 7 circles step by 35.
    const TBitmap three = Create(3, 4, 1, Orientation::Horizontal);
    // Searching from column 1 skips the outer circle at 0. The next outlines are the boxes inset
    // by 83 and by 2 · 83 = 166.
    EXPECT_EQ(FirstBlack(three, 249, 1), 83);
    EXPECT_EQ(FirstBlack(three, 249, 84), 166);
    EXPECT_EQ(FirstBlack(three, 249, 167), 250); // the vertical ray
    const TBitmap seven = Create(7, 2, 1, Orientation::Vertical);
    // Each search restarts one column past the last hit, so the k-th hit is circle k at 35·(k −
    // 1): 0, 35, … 210.
    int at = 0;
    for (int k = 1; k <= 7; ++k) {
        at = FirstBlack(seven, 249, at);
        EXPECT_EQ(at, 35 * (k - 1)) << k;
        ++at;
    }
    // One circle has step 0, so nothing is black between column 1 and the vertical ray of N = 2 at
    // column 250.
    const TBitmap one = Create(1, 2, 1, Orientation::Vertical);
    EXPECT_EQ(FirstBlack(one, 249, 1), 250); // only the outer circle, then the vertical ray
}

TEST(Create, OutOfRangeCountsStayQuickAndSound) {
    // Every one of these circle counts has a ring step of 0, so only the outer circle is drawn.
    for (const int circles : {0, -1, INT_MIN, 300, INT_MAX}) {
        const TBitmap bitmap = Create(circles, 4, 1, Orientation::Horizontal);
        EXPECT_EQ(FirstBlack(bitmap, 249, 1), 250) << circles; // outer circle only
    }
    // Row 10 on the middle column lies between the outer and second circles. With no rays drawn,
    // it stays white.
    const TBitmap none = Create(5, 0, 2, Orientation::Horizontal);
    EXPECT_EQ(none.Pixel(250, 10), clWhite); // no rays, no division by zero
    // The call returns after the bounded number of rays. Row 50 on the middle column is where the
    // second circle's outline crosses it.
    const TBitmap many = Create(5, INT_MAX, 1, Orientation::Horizontal);
    EXPECT_EQ(many.Pixel(250, 50), clBlack);
    const TBitmap wide = Create(5, 8, INT_MAX, Orientation::Horizontal);
    EXPECT_EQ(wide.Pixel(0, 0), clBlack); // a ray wider than the picture covers it all
}

// Create whitens the square of the given side before drawing, whatever was drawn there; the
// discs take the white brush, whatever brush was set; beyond the square nothing changes.
TEST(Create, WhitensTheSquareThenDrawsOnAWhiteBrush) {
    for (const int side : {500, 300}) {
        SCOPED_TRACE(side);
        // The green background and red brush make both the whitening and the brush reset visible.
        TBitmap bitmap(600, 600, clGreen);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush.Color = clRed;
        diagram::Create(canvas, {5, 4, 1, Orientation::Horizontal}, side);
        // With side 300, the point (297, 2) is the square's far corner. Column side + 1 is already
        // past the whitened area.
        EXPECT_EQ(bitmap.Pixel(2, 2), clWhite);          // a corner outside the circles
        EXPECT_EQ(bitmap.Pixel(side - 3, 2), clWhite);   // the far corner of the square
        EXPECT_EQ(bitmap.Pixel(125, 125), clWhite);      // inside the outer ring
        EXPECT_EQ(bitmap.Pixel(side + 1, 560), clGreen); // beyond the square
        EXPECT_EQ(canvas.Brush.Color, clWhite);
        EXPECT_EQ(canvas.Pen.Width(), 1);
    }
}

// What each command leaves on the canvas.
TEST(Commands, CanvasStateLeftBehind) {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    // Width 3 is set before Clear to show that Clear changes colours but not the pen width.
    canvas.Pen.SetWidth(3);
    diagram::Clear(canvas);
    EXPECT_EQ(canvas.Pen.Color, clWhite);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
    EXPECT_EQ(canvas.Pen.Width(), 3);
    // RestoreRays leaves a one-pixel white pen behind, and its rays vanish white on white.
    diagram::RestoreRays(canvas, 6, 7, Orientation::Vertical);
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(canvas.Pen.Color, clWhite);
    EXPECT_EQ(bitmap.Pixel(250, 100), clWhite); // white rays on white
    canvas.Brush.Color = clRed;
    // Two circles step 125, so the inner box starts at 125. The point (60, 250) lies inside the
    // outer disc only and takes the red brush still set. The corner (2, 2), outside every disc,
    // keeps Clear's white.
    diagram::DrawCircles(canvas, 2);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(bitmap.Pixel(60, 250), clRed); // the disc takes the current brush
    EXPECT_EQ(bitmap.Pixel(2, 2), clWhite);
}

// On a larger picture only the top-left square changes, apart from the round ends of wide
// rays; on a smaller one everything beyond is clipped.
TEST(Commands, OtherPictureSizes) {
    // A ten-pixel ray ending at (500, 250) has a round cap of radius 5, which reaches column 505.
    // Column 506 onward, and row 506 onward, must stay green.
    TBitmap large(800, 600, clGreen);
    diagram::Create(large.Canvas(), {5, 4, 10, Orientation::Horizontal});
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (x >= 506 || y >= 506) {
                ASSERT_EQ(large.Pixel(x, y), clGreen) << x << "," << y;
            }
    EXPECT_EQ(large.Pixel(502, 250), clBlack);
    EXPECT_EQ(large.Pixel(600, 250), clGreen);

    // On a 300 × 300 picture, rays aimed at 500 are cut at the edge, so column 299 still shows the
    // three-pixel diameter at row 250.
    TBitmap small(300, 300, clGreen);
    diagram::Create(small.Canvas(), {5, 8, 3, Orientation::Vertical});
    EXPECT_EQ(small.Pixel(0, 249), clBlack);
    EXPECT_EQ(small.Pixel(299, 250), clBlack);
    EXPECT_EQ(small.Pixel(299, 100), clWhite);
}

} // namespace
} // namespace kvarnet
