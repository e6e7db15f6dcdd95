// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/SegmentSplit.h"

#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kvarnet {
namespace {

// The centre passed to SplitLineAt and DrawSplitLine. It is the middle of the 500×500 bitmaps used
// here.
constexpr int kCentre = 250;

struct SplitCase {
    const char* name;
    int circles;
    int x, y;
    std::optional<SplitLine> line;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name << ": " << c.circles << " circles, press at (" << c.x << ", " << c.y << ")";
}

// The expected ends follow RingByRing. With five circles, ring i lies at t = 50·i. A press at
// (370, 250), 120 right of the centre, falls in ring 3 at t = 150, so the line starts at (400,
// 250). Its end is q = 150 - 250/5 - 5/2 = 97.5, which rounds half to even to 98, giving (348,
// 250).
const SplitCase kSplitCases[] = {
    {"Ring3Right", 5, 370, 250, SplitLine{{400, 250}, {348, 250}}},
    {"Ring3StraightUp", 5, 250, 130, SplitLine{{250, 100}, {250, 152}}},
    {"Ring3JustRightOfStraightDown", 5, 251, 370, SplitLine{{251, 400}, {251, 347}}},
    {"Ring3Diagonal", 5, 330, 330, SplitLine{{356, 356}, {319, 319}}},
    {"Ring1ToCentre", 5, 270, 250, SplitLine{{300, 250}, {250, 250}}},
    {"Ring5StartsOutsidePicture", 5, 499, 250, SplitLine{{500, 250}, {448, 250}}},
    {"OutsideOuterCircle", 5, 480, 480, std::nullopt},
    {"FourCirclesRing1HalfRoundsToEven", 4, 280, 250, SplitLine{{312, 250}, {250, 250}}},
    {"ThreeCirclesRing2", 3, 250, 416, SplitLine{{250, 417}, {250, 332}}},
    // q = 62.5 - 2 = 60.5 ends up on the even side, in both directions.
    {"FourCirclesRing2EndHalfRoundsToEven", 4, 350, 250, SplitLine{{375, 250}, {310, 250}}},
    {"FourCirclesRing2LeftEndHalfRoundsToEven", 4, 150, 250, SplitLine{{125, 250}, {190, 250}}},
    {"CentrePixelHasNoDirection", 5, 250, 250, std::nullopt},
    {"NoCircles", 0, 300, 250, std::nullopt},
    {"NegativeCount", -3, 300, 250, std::nullopt},
};

class SplitLineTest : public ::testing::TestWithParam<SplitCase> {};

// Both the presence of a line and its two end points must match the table.
TEST_P(SplitLineTest, StartAndEndPixels) {
    const SplitCase& c = GetParam();
    const std::optional<SplitLine> line = SplitLineAt(kCentre, c.circles, c.x, c.y);
    ASSERT_EQ(line.has_value(), c.line.has_value());
    if (line) {
        EXPECT_EQ(line->start, c.line->start);
        EXPECT_EQ(line->end, c.line->end);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SplitLineTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The split as the rings are tried one after the other, i = 1, 2, … n: the reference that
// the search by halving must agree with for every count.
std::optional<SplitLine> RingByRing(int circles, int x, int y) {
    constexpr long double kTwoPi = diagram::kPi * 2;
    const long long dx = x - kCentre;
    const long long dy = y - kCentre;
    // r is zero at the centre, where a = dx / r would divide by zero. The caller therefore skips
    // the centre pixel.
    const long double r = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
    const long double a = dx / r;
    const long double arccos = std::atan2(std::sqrt(1 - a * a), a);
    // arccos lies in [0, π]. For a press above the centre it is mirrored to 2π - arccos, so theta
    // covers the whole turn, with y growing downward.
    const double theta = static_cast<double>(y > kCentre ? arccos : kTwoPi - arccos);
    const long double cosine = std::cos(static_cast<long double>(theta));
    const long double sine = std::sin(static_cast<long double>(theta));
    const long double n = circles;
    for (int i = 1; i <= circles; ++i) {
        const long double t = static_cast<long double>(diagram::kSize) * i / (2 * n);
        const long long px = diagram::RoundHalfEven(t * cosine);
        const long long py = diagram::RoundHalfEven(t * sine);
        // Ring i is the first whose rounded point on the press's direction reaches at least |dx|
        // and |dy|. A press beyond every ring falls through to nullopt.
        if (std::llabs(dx) > std::llabs(px) || std::llabs(dy) > std::llabs(py))
            continue;
        SplitLine line{{static_cast<int>(kCentre + px), static_cast<int>(kCentre + py)},
                       {kCentre, kCentre}};
        // Ring 1 runs to the centre. From ring 2 on, the line ends at q = t - kCentre/n - n/2
        // along the same direction, short of the centre.
        if (i >= 2) {
            const long double q = t - kCentre / n - n / 2;
            line.end = {static_cast<int>(kCentre + diagram::RoundHalfEven(q * cosine)),
                        static_cast<int>(kCentre + diagram::RoundHalfEven(q * sine))};
        }
        return line;
    }
    return std::nullopt;
}

TEST(SplitLine, AnyCountFindsTheRingThatTryingRingsInOrderFinds) {
    // The counts include neighbours of a power of two (63, 64, 65) and counts far above the
    // picture's radius.
    for (int circles : {1, 2, 3, 5, 7, 16, 63, 64, 65, 250, 251, 999, 4096}) {
        // A grid of about 30 by 39 presses, on strides of 17 and 13, covers every ring and every
        // direction.
        for (int y = 3; y < 500; y += 17) {
            for (int x = 1; x < 500; x += 13) {
                if (x == kCentre && y == kCentre)
                    continue;
                const std::optional<SplitLine> expected = RingByRing(circles, x, y);
                const std::optional<SplitLine> line = SplitLineAt(kCentre, circles, x, y);
                ASSERT_EQ(line.has_value(), expected.has_value())
                    << "n=" << circles << " at " << x << "," << y;
                if (line) {
                    ASSERT_EQ(line->start, expected->start)
                        << "n=" << circles << " at " << x << "," << y;
                    ASSERT_EQ(line->end, expected->end)
                        << "n=" << circles << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(SplitLine, HugeCountEndsFarBeyondTheCentreAndDrawsOnlyInsideThePicture) {
    // A count typed into the field but never clamped: the line starts on the ring the press
    // lies in and ends n / 2 pixels beyond the centre, far outside the picture.
    const std::optional<SplitLine> line = SplitLineAt(kCentre, INT_MAX, 400, 250);
    // With n = INT_MAX, n/2 is about 1.07e9, so q ≈ 150 - 1.07e9. The end lies about a billion
    // pixels left of the centre, on the same row.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->start, (TPoint{400, 250}));
    EXPECT_LT(line->end.X, -1'000'000'000);
    EXPECT_EQ(line->end.Y, 250);

    TBitmap bitmap(500, 500);
    DrawSplitLine(bitmap.Canvas(), kCentre, INT_MAX, 400, 250);
    // Drawing is clipped to the bitmap. Row 250 is black from the start at x = 400 leftward to x =
    // 0, and stays white right of the start.
    for (int x = 0; x < 500; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 250), x <= 400 ? clBlack : clWhite) << x;
}

TEST(DrawSplitLine, DrawsWithTheCurrentPenAndSetsNothing) {
    TBitmap bitmap(500, 500, clRed);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clBlue;
    // This press draws the ring-3 line from (400, 250) to (348, 250). A one-pixel line leaves out
    // its end, so only 349 to 400 turn white.
    DrawSplitLine(canvas, kCentre, 5, 370, 250);
    for (int x = 340; x < 410; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 250), x >= 349 && x <= 400 ? clWhite : clRed) << x;
    // Row 249 stays red, which shows the line is one pixel wide.
    EXPECT_EQ(bitmap.Pixel(400, 249), clRed);
    // The pen colour, pen width and brush colour are all left as the caller set them.
    EXPECT_EQ(canvas.Pen.Color, clWhite);
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(canvas.Brush.Color, clBlue);
}

TEST(DrawSplitLine, InnermostRingRunsToTheCentre) {
    TBitmap bitmap(500, 500);
    DrawSplitLine(bitmap.Canvas(), kCentre, 5, 270, 250);
    // From (300, 250) to the centre, which a one-pixel line leaves out.
    for (int x = 240; x < 310; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 250), x >= 251 && x <= 300 ? clBlack : clWhite) << x;
}

} // namespace
} // namespace kvarnet
