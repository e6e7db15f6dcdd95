// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The pixels of lines, strokes and circles checked against their geometry: a one-pixel line
// takes the nearest pixel at every step, a wide stroke covers what lies within half its width
// of the segment and nothing farther, and a circle stays inside its box.
#include "PixelCount.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace kvarnet {
namespace {

// Line ends around a start point: every direction with coordinates up to 13 apart, which
// holds every octant, the axes, the diagonals and many exact ties, and a few long lines.
std::vector<TPoint> LineOffsets() {
    std::vector<TPoint> offsets;
    for (int dy = -13; dy <= 13; ++dy)
        for (int dx = -13; dx <= 13; ++dx)
            if (dx != 0 || dy != 0)
                offsets.push_back({dx, dy});
    for (const TPoint p : {TPoint{177, 62}, TPoint{-62, 177}, TPoint{-177, -61}, TPoint{61, -177},
                           TPoint{250, 1}, TPoint{-1, 250}, TPoint{217, 125}, TPoint{-125, -217}})
        offsets.push_back(p);
    return offsets;
}

// A one-pixel line from s to s + (dx, dy) puts one pixel at each of the max(|dx|, |dy|) steps
// along the longer axis, from the start on and without the end, and there, of the two pixels
// across the line, the one nearer to it; where both are equally near, the one farther from
// the start.
TEST(ThinLine, EachStepTakesTheNearestPixelAndTiesGoAwayFromTheStart) {
    for (const TPoint d : LineOffsets()) {
        const int start = std::max(std::abs(d.X), std::abs(d.Y)) + 2;
        const int side = 2 * start;
        TBitmap bitmap(side, side);
        TCanvas& canvas = bitmap.Canvas();
        canvas.MoveTo(start, start);
        canvas.LineTo(start + d.X, start + d.Y);
        const bool xMajor = std::abs(d.X) >= std::abs(d.Y);
        const long long n = std::max(std::abs(d.X), std::abs(d.Y));
        const long long minor = xMajor ? d.Y : d.X;
        const int majorSign = (xMajor ? d.X : d.Y) < 0 ? -1 : 1;
        ASSERT_EQ(test::CountOf(bitmap, clBlack), n) << "line to offset " << d.X << "," << d.Y;
        for (long long i = 0; i < n; ++i) {
            // The pixel of step i: the black one in its row or column, m pixels across.
            const int major = start + majorSign * static_cast<int>(i);
            int m = 0;
            int found = 0;
            for (int across = -start; across < side - start; ++across) {
                const int x = xMajor ? major : start + across;
                const int y = xMajor ? start + across : major;
                if (bitmap.Pixel(x, y) == clBlack) {
                    m = across;
                    ++found;
                }
            }
            ASSERT_EQ(found, 1) << "offset " << d.X << "," << d.Y << " step " << i;
            // The line crosses this step at i·minor/n; in units of 1/n the pixel is off by
            // |m·n - i·minor|, at most half a pixel, and exactly half only away from the start.
            const long long off = std::llabs(m * n - i * minor);
            ASSERT_LE(2 * off, n) << "offset " << d.X << "," << d.Y << " step " << i;
            if (2 * off == n) {
                ASSERT_GT(std::llabs(m * n), std::llabs(i * minor))
                    << "tie toward the start: offset " << d.X << "," << d.Y << " step " << i;
            }
        }
    }
}

// Distance from (px, py) to the segment from a to b.
double DistanceToSegment(double px, double py, TPoint a, TPoint b) {
    const double vx = b.X - a.X;
    const double vy = b.Y - a.Y;
    const double length2 = vx * vx + vy * vy;
    double t = length2 > 0 ? ((px - a.X) * vx + (py - a.Y) * vy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.X + t * vx), py - (a.Y + t * vy));
}

struct StrokeCase {
    int width;
    int length;
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
    *out << "width " << c.width << ", length " << c.length;
}

class WideStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

// A stroke of width w in 144 directions, every 2.5 degrees, which reaches every octant and
// the axes and diagonals: every pixel whose centre lies less than w / 2 - 0.3 from the
// segment is drawn, and none that lies more than w / 2 + 0.3 from it. The ends are thereby
// round: a disc of diameter w around each end point.
TEST_P(WideStrokeTest, CoversTheSegmentWithinHalfTheWidthAndNothingBeyond) {
    const StrokeCase c = GetParam();
    constexpr double kTolerance = 0.3;
    const int side = 2 * (c.length + c.width + 4);
    const TPoint start{side / 2, side / 2};
    const double r = c.width / 2.0;
    TBitmap bitmap(side, side);
    TCanvas& canvas = bitmap.Canvas();
    for (int step = 0; step < 144; ++step) {
        const double angle = step * 2.5 * std::numbers::pi / 180;
        const TPoint end{start.X + static_cast<int>(std::lround(c.length * std::cos(angle))),
                         start.Y + static_cast<int>(std::lround(c.length * std::sin(angle)))};
        canvas.Brush.Color = clWhite;
        canvas.FillRect(0, 0, side, side);
        canvas.Pen.SetWidth(c.width);
        canvas.MoveTo(start.X, start.Y);
        canvas.LineTo(end.X, end.Y);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double d = DistanceToSegment(x, y, start, end);
                const bool black = bitmap.Pixel(x, y) == clBlack;
                if (d < r - kTolerance) {
                    ASSERT_TRUE(black) << "gap at " << x << "," << y << " in the stroke to "
                                       << end.X << "," << end.Y << ", " << d << " from its axis";
                }
                if (d > r + kTolerance) {
                    ASSERT_FALSE(black) << "stray pixel " << x << "," << y << " of the stroke to "
                                        << end.X << "," << end.Y << ", " << d << " from its axis";
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, WideStrokeTest,
                         ::testing::Values(StrokeCase{2, 40}, StrokeCase{3, 40}, StrokeCase{4, 40},
                                           StrokeCase{7, 40}, StrokeCase{50, 60}, StrokeCase{2, 0},
                                           StrokeCase{50, 0}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width) + "Length" +
                                    std::to_string(info.param.length);
                         });

// The box's right and bottom coordinates lie outside it: on a bitmap larger than the box,
// the circle of the whole surface paints nothing in column 500 or row 500 or beyond.
TEST(Ellipse, FullSurfaceCircleStaysInsideItsBoxOnALargerBitmap) {
    TBitmap bitmap(600, 600, clGreen);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.Ellipse(0, 0, 500, 500);
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if (bitmap.Pixel(x, y) != clGreen) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(right, 499);
    EXPECT_EQ(bottom, 499);
    EXPECT_EQ(bitmap.Pixel(499, 250), clBlack);
    EXPECT_EQ(bitmap.Pixel(250, 499), clBlack);
}

} // namespace
} // namespace kvarnet
