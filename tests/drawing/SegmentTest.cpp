// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The blank diagram checked against its geometry: the ray ends of every sector count against
// sines and cosines worked out here in quadruple precision, and every white region of the
// drawn diagram inside one segment, for every sector count and ray widths 1, 2, 3 and 50.
#include "RegionLabels.h"
#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace kvarnet {
namespace diagram {

// Test output names the orientation; found by argument-dependent lookup, so it lives here.
static void PrintTo(Orientation orientation, std::ostream* out) {
    *out << (orientation == Orientation::Vertical ? "vertical" : "horizontal");
}

} // namespace diagram
namespace {

using diagram::Orientation;

#if defined(__SIZEOF_FLOAT128__)
__extension__ typedef __float128 Quad;
#else
using Quad = long double; // quadruple precision where there is no __float128
#endif

// arctan(1/m) by its series, for m >= 5.
Quad ArctanOfInverse(int m) {
    const Quad x = Quad(1) / m;
    Quad power = x;
    Quad sum = 0;
    for (int k = 0; k < 60; ++k) {
        sum += (k % 2 == 0 ? power : -power) / (2 * k + 1);
        power *= x * x;
    }
    return sum;
}

// π by Machin's formula, correct to the last of the format's 113 bits or nearly.
const Quad kQuadPi = 16 * ArctanOfInverse(5) - 4 * ArctanOfInverse(239);

// Sine and cosine of a in [0, 2π] by their series after moving a into [-π, π].
void QuadSinCos(Quad a, Quad& sine, Quad& cosine) {
    if (a > kQuadPi)
        a -= 2 * kQuadPi;
    Quad term = 1; // a^k / k!
    sine = 0;
    cosine = 0;
    for (int k = 0; k < 80; ++k) {
        switch (k % 4) {
        case 0:
            cosine += term;
            break;
        case 1:
            sine += term;
            break;
        case 2:
            cosine -= term;
            break;
        case 3:
            sine -= term;
            break;
        }
        term = term * a / (k + 1);
    }
}

// The centre plus the integer nearest to v, or false when v lies within 1e-9 of a half:
// there the rounding of the program's own arithmetic decides, and this check has no say.
bool NearestCoordinate(Quad v, int& result) {
    const Quad shifted = v + 1000; // positive, so that truncation is the floor
    const long long below = static_cast<long long>(shifted);
    const Quad fraction = shifted - below;
    if (fraction > Quad(0.5) - Quad(1e-9) && fraction < Quad(0.5) + Quad(1e-9))
        return false;
    result = static_cast<int>(below - 1000 + (fraction > Quad(0.5) ? 1 : 0)) + diagram::kCentre;
    return true;
}

// Ray k of N lies at the angle 2πk/N, 250 pixels from the centre: horizontally counted from
// the ray pointing left and turning clockwise on the screen, vertically from the ray pointing
// down and turning counter-clockwise. Every N from 2 to 360, both orientations, every ray
// whose end is not a near-tie; the loop's one extra pass, where there is one, repeats ray 1.
TEST(RayEnds, EveryRayOfEverySectorCountLiesOnItsTrueAngle) {
    int checked = 0;
    int ties = 0;
    for (int n = 2; n <= 360; ++n) {
        for (const Orientation orientation : {Orientation::Horizontal, Orientation::Vertical}) {
            const bool vertical = orientation == Orientation::Vertical;
            std::vector<TPoint> ends = diagram::RayEnds(n, orientation);
            ASSERT_TRUE(ends.size() == static_cast<std::size_t>(n) ||
                        ends.size() == static_cast<std::size_t>(n) + 1)
                << "N=" << n;
            if (ends.size() > static_cast<std::size_t>(n)) {
                ASSERT_EQ(ends.back(), ends.front()) << "N=" << n;
                ends.pop_back();
            }
            for (int k = 1; k <= n; ++k) {
                Quad sine;
                Quad cosine;
                QuadSinCos(2 * kQuadPi * k / n, sine, cosine);
                const Quad c = diagram::kCentre;
                const Quad x = vertical ? c * sine : -c * cosine;
                const Quad y = vertical ? c * cosine : -c * sine;
                const TPoint end = ends[static_cast<std::size_t>(k - 1)];
                int expected = 0;
                for (const auto& [value, actual, axis] :
                     {std::tuple{x, end.X, "X"}, std::tuple{y, end.Y, "Y"}}) {
                    if (!NearestCoordinate(value, expected)) {
                        ++ties;
                        continue;
                    }
                    ++checked;
                    ASSERT_EQ(actual, expected) << axis << " of ray " << k << " of N=" << n
                                                << (vertical ? ", vertical" : ", horizontal");
                }
            }
        }
    }
    // Exact halves do not occur among these angles; a few integers do, which round clearly.
    EXPECT_EQ(ties, 0);
    EXPECT_GT(checked, 0);
}

// Which segment a white pixel may belong to, for a check that holds at every sector count
// however thin the segments: the ring from its distance to the circles' centre, with a band
// around each circle's outline where either neighbouring ring will do, and the sector from
// the side of each drawn ray it lies on, decided exactly in integers.
class SegmentMap {
public:
    SegmentMap() : angle_(kPixels) {
        for (int i = 0; i < kPixels; ++i)
            angle_[i] = std::atan2(i / kSize - kStart, i % kSize - kStart);
        // Ring bounds of every pixel for diagrams of 1 to 5 circles: ring 0 is outside the
        // outer circle, ring k lies between circle k and circle k + 1. The outline runs up
        // to 1.5 pixels inside the circle through the centres of the outermost pixels of its
        // box, and pixels a little outside that circle may lie beside it.
        constexpr double kCircleCentre = 249.5;
        constexpr double kInside = 2.0;
        constexpr double kOutside = 1.0;
        for (int circles = 1; circles <= kMostCircles; ++circles) {
            std::vector<double> radii{249.5};
            for (int k = 2; k <= circles; ++k)
                radii.push_back(249.5 - diagram::RingStep(circles) * (k - 1));
            std::vector<std::uint8_t>& low = ringLow_[circles];
            std::vector<std::uint8_t>& high = ringHigh_[circles];
            low.assign(kPixels, 0);
            high.assign(kPixels, 0);
            for (int i = 0; i < kPixels; ++i) {
                const int column = i % kSize;
                const int row = i / kSize;
                const double r = std::hypot(column - kCircleCentre, row - kCircleCentre);
                for (const double radius : radii) {
                    low[i] += r < radius - kInside;
                    high[i] += r < radius + kOutside;
                }
            }
        }
    }

    void SetCircles(int circles) { circles_ = circles; }

    // The sector of every pixel: the rays sorted by angle, sector j between ray j - 1 and
    // ray j. A pixel exactly on a ray's line may lie in either sector beside it.
    void SetRays(const std::vector<TPoint>& ends) {
        rays_.clear();
        for (const TPoint& end : ends) {
            const TPoint v{end.X - kStart, end.Y - kStart};
            if (std::find(rays_.begin(), rays_.end(), v) == rays_.end())
                rays_.push_back(v);
        }
        std::sort(rays_.begin(), rays_.end(),
                  [](TPoint a, TPoint b) { return std::atan2(a.Y, a.X) < std::atan2(b.Y, b.X); });
        std::vector<double> angles;
        for (const TPoint& v : rays_)
            angles.push_back(std::atan2(v.Y, v.X));
        // The rays are spread nearly evenly: a guess from the mean step lands within a ray
        // or two of a pixel's place among them.
        const double first = angles.front();
        const double step = 2 * std::numbers::pi / static_cast<double>(angles.size());
        const int count = static_cast<int>(rays_.size());
        sector_.assign(kPixels, 0);
        onRay_.assign(kPixels, 0);
        for (int i = 0; i < kPixels; ++i) {
            const TPoint p{i % kSize - kStart, i / kSize - kStart};
            if (p.X == 0 && p.Y == 0)
                continue;
            const double a = angle_[i];
            int above = std::clamp(static_cast<int>((a - first) / step) + 1, 0, count);
            while (above > 0 && angles[above - 1] > a)
                --above;
            while (above < count && angles[above] <= a)
                ++above;
            sector_[i] = above % count;
            // Rounding of the angles can only mistake a pixel exactly on a ray's line; the
            // integer cross product settles those.
            for (const int j : {(above + count - 1) % count, above % count}) {
                const TPoint v = rays_[static_cast<std::size_t>(j)];
                const long long cross = 1LL * v.X * p.Y - 1LL * v.Y * p.X;
                const long long dot = 1LL * v.X * p.X + 1LL * v.Y * p.Y;
                if (cross == 0 && dot > 0) {
                    sector_[i] = j;
                    onRay_[i] = 1;
                }
            }
        }
        sectorCount_ = count;
    }

    // Checks that every 4-connected white region of the bitmap lies within one segment or
    // outside the outer circle; on failure, the message names the first pixel that left it.
    ::testing::AssertionResult EveryRegionInOneSegment(const TBitmap& bitmap) {
        const int regions = test::LabelRegions(bitmap, clBlack, labels_);
        // Per region: whether every pixel may lie outside, the rings 1 .. n all pixels
        // allow, and the sectors all pixels inside allow (at most two; -1 unused, kAny
        // before the first).
        struct Region {
            bool outside = true;
            int ringLow = 1;
            int ringHigh = 1 << 30;
            int sectors[2] = {kAny, kAny};
        };
        std::vector<Region> state(static_cast<std::size_t>(regions));
        for (int i = 0; i < kPixels; ++i) {
            const int label = labels_[i];
            if (label < 0 || i == kStart * kSize + kStart)
                continue;
            Region& region = state[static_cast<std::size_t>(label)];
            const int low = ringLow_[circles_][i];
            const int high = ringHigh_[circles_][i];
            region.outside = region.outside && low == 0;
            region.ringLow = std::max(region.ringLow, low);
            region.ringHigh = std::min(region.ringHigh, high);
            if (high >= 1) {
                const int a = sector_[i];
                const int b = onRay_[i] ? (a + 1) % sectorCount_ : -1;
                if (region.sectors[0] == kAny) {
                    region.sectors[0] = a;
                    region.sectors[1] = b;
                } else {
                    for (int& s : region.sectors)
                        if (s != a && s != b)
                            s = -1;
                }
            }
            const bool inOneSegment = region.ringLow <= region.ringHigh &&
                                      (region.sectors[0] >= 0 || region.sectors[1] >= 0);
            if (!region.outside && !inOneSegment)
                return ::testing::AssertionFailure()
                       << "the white region of pixel " << i % kSize << "," << i / kSize << " (ring "
                       << low << ".." << high << ", sector " << sector_[i]
                       << ") reaches into another segment or beyond the outer circle";
        }
        return ::testing::AssertionSuccess();
    }

private:
    static constexpr int kSize = diagram::kSize;
    static constexpr int kPixels = kSize * kSize;
    static constexpr int kStart = diagram::kCentre; // the pixel every ray starts from
    static constexpr int kAny = -2;
    static constexpr int kMostCircles = 5;

    std::vector<double> angle_;
    std::vector<std::uint8_t> ringLow_[kMostCircles + 1], ringHigh_[kMostCircles + 1];
    int circles_ = 1;
    std::vector<TPoint> rays_;
    std::vector<int> sector_;
    std::vector<std::uint8_t> onRay_;
    int sectorCount_ = 0;
    std::vector<int> labels_;
};

// The blank diagram as "Create" draws it.
void Create(TBitmap& bitmap, int circles, int sectors, int width, Orientation orientation) {
    diagram::Create(bitmap.Canvas(), {circles, sectors, width, orientation});
}

std::string Describe(int circles, int sectors, int width, Orientation orientation) {
    return "n=" + std::to_string(circles) + " N=" + std::to_string(sectors) +
           " w=" + std::to_string(width) +
           (orientation == Orientation::Vertical ? " vertical" : " horizontal");
}

class ThinRaySegmentsTest : public ::testing::TestWithParam<Orientation> {};

// Rays one pixel wide: every N and every number of circles, so that the thinnest inner
// segments of the largest N are seen too.
TEST_P(ThinRaySegmentsTest, EverySegmentIsClosed) {
    const Orientation orientation = GetParam();
    SegmentMap map;
    TBitmap bitmap(diagram::kSize, diagram::kSize);
    for (int n = 2; n <= 360; ++n) {
        map.SetRays(diagram::RayEnds(n, orientation));
        for (int circles = 1; circles <= 5; ++circles) {
            map.SetCircles(circles);
            Create(bitmap, circles, n, 1, orientation);
            ASSERT_TRUE(map.EveryRegionInOneSegment(bitmap))
                << Describe(circles, n, 1, orientation);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, ThinRaySegmentsTest,
                         ::testing::Values(Orientation::Horizontal, Orientation::Vertical),
                         [](const auto& info) {
                             return info.param == Orientation::Vertical ? "Vertical" : "Horizontal";
                         });

struct WideCase {
    int width;
    std::vector<int> sectors;
};

void PrintTo(const WideCase& c, std::ostream* out) {
    *out << "width " << c.width << ", " << c.sectors.size() << " sector counts";
}

class WideRaySegmentsTest : public ::testing::TestWithParam<WideCase> {};

// Wide rays: sector counts whose rays together point every half degree or closer (359 and
// 360) and the small counts where the rays stand apart, with 3 and 5 circles.
TEST_P(WideRaySegmentsTest, EverySegmentIsClosed) {
    const WideCase& c = GetParam();
    SegmentMap map;
    TBitmap bitmap(diagram::kSize, diagram::kSize);
    for (const Orientation orientation : {Orientation::Horizontal, Orientation::Vertical})
        for (const int n : c.sectors) {
            map.SetRays(diagram::RayEnds(n, orientation));
            for (const int circles : {3, 5}) {
                map.SetCircles(circles);
                Create(bitmap, circles, n, c.width, orientation);
                ASSERT_TRUE(map.EveryRegionInOneSegment(bitmap))
                    << Describe(circles, n, c.width, orientation);
            }
        }
}

const std::vector<int> kManySectorCounts{2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13, 16,
                                         20, 24, 30, 36, 45, 60, 72, 90, 120, 180, 359, 360};

INSTANTIATE_TEST_SUITE_P(Widths, WideRaySegmentsTest,
                         ::testing::Values(WideCase{2, kManySectorCounts},
                                           WideCase{3, kManySectorCounts},
                                           WideCase{50, {2, 3, 4, 5, 6, 7, 8, 12, 360}}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width);
                         });

} // namespace
} // namespace kvarnet
