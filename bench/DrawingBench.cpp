// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the drawing operations that a user's press waits for, each beside two others in
// the same run, taking turns round by round (WallContest): the floor of writing the same
// number of pixels with a plain fill, and Qt's painter doing the same on a QImage of the
// surface's size, the fill given its region and the diagram its circles and rays.
#include "BenchSupport.h"
#include "ContestReport.h"
#include "drawing/Diagram.h"
#include "drawing/FloodFill.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace kvarnet {
namespace {

using diagram::kSize;

// The pixels of the surface.
constexpr std::size_t kPixels = std::size_t{kSize} * kSize;

// The floor beside each figure: the same number of 32-bit pixels written with wmemset
// (wchar_t is 32 bits here) into a buffer of the bitmap's size, two values in turn.
class Floor {
public:
    void operator()(std::size_t pixels) {
        std::wmemset(buffer_.data(), static_cast<wchar_t>(0x00FF0000 | (++round_ & 1)), pixels);
        benchmark::DoNotOptimize(buffer_.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<wchar_t> buffer_ = std::vector<wchar_t>(kPixels);
    unsigned round_ = 0;
};

// The surface as Qt's image, which its painter draws on.
QImage QtSurface() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The region of a fill as Qt's region, one rectangle a run.
QRegion QtRegion(std::vector<PixelRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const PixelRun& a, const PixelRun& b) {
        return a.y != b.y ? a.y < b.y : a.x1 < b.x1;
    });
    std::vector<QRect> rects;
    rects.reserve(runs.size());
    for (const PixelRun& run : runs)
        rects.emplace_back(run.x1, run.y, run.x2 - run.x1 + 1, 1);
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// Qt's painter filling a region given to it with a solid or hatched brush.
void QtFill(QImage& image, const QRegion& region, bool red, TBrushStyle style) {
    QPainter painter(&image);
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(),
                     QBrush(red ? Qt::red : Qt::yellow,
                            style == TBrushStyle::bsSolid ? Qt::SolidPattern : Qt::FDiagPattern));
    benchmark::ClobberMemory();
}

// The pixels of the region a fill from (x, y) paints, up to the black border.
std::vector<PixelRun> RegionOf(const TBitmap& bitmap, int x, int y) {
    FloodFill region;
    return region.FindRegion(bitmap, x, y, clBlack);
}

std::size_t PixelsOf(const std::vector<PixelRun>& runs) {
    std::size_t pixels = 0;
    for (const PixelRun& run : runs)
        pixels += static_cast<std::size_t>(run.x2 - run.x1 + 1);
    return pixels;
}

// A fill of a region, alternating two colours so that every round paints every pixel, beside
// the floor and Qt's painter filling the same region.
void FillRegion(benchmark::State& state, TBitmap& bitmap, int x, int y, TBrushStyle style) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Style = style;
    const std::vector<PixelRun> runs = RegionOf(bitmap, x, y);
    const std::size_t pixels = PixelsOf(runs);
    const QRegion region = QtRegion(runs);
    QImage image = QtSurface();
    Floor floor;
    bool red = false;
    bool qtRed = false;
    bench::WallContest contest;
    contest.Add([&] {
        canvas.Brush.Color = red ? clRed : clYellow;
        red = !red;
        canvas.FloodFill(x, y, clBlack);
        benchmark::ClobberMemory();
    });
    contest.Add([&] { floor(pixels); });
    contest.Add([&] {
        QtFill(image, region, qtRed, style);
        qtRed = !qtRed;
    });
    for (auto _ : state)
        contest.Round();
    bench::ReportContest(state, contest, {"ours", "floor", "qt"}, "_us", 1e6);
    state.counters["pixels"] = static_cast<double>(pixels);
}

void BM_FillWholeBitmap(benchmark::State& state) {
    TBitmap bitmap(kSize, kSize);
    FillRegion(state, bitmap, 250, 250, static_cast<TBrushStyle>(state.range(0)));
}
BENCHMARK(BM_FillWholeBitmap)->Arg(0)->Arg(1)->ArgName("hatch")->Unit(benchmark::kMicrosecond);

// The largest region of the diagram that "Create" draws at start: one half of the outer ring.
void BM_FillLargestDefaultSegment(benchmark::State& state) {
    TBitmap bitmap(kSize, kSize);
    diagram::Create(bitmap.Canvas(), {});
    FillRegion(state, bitmap, 250, 25, static_cast<TBrushStyle>(state.range(0)));
}
BENCHMARK(BM_FillLargestDefaultSegment)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hatch")
    ->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// The time `work` takes on the wall clock, in microseconds.
template <typename Work>
double MicrosecondsOf(Work&& work) {
    const Clock::time_point start = Clock::now();
    std::forward<Work>(work)();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Every one of the 360 segments of the outer ring of a 360-sector diagram, slivers of 120 to
// 200 pixels whose cost depends on the direction of their rays. Each round fills every segment
// once, each fill timed on its own on the wall clock beside the floor of its pixels and Qt's
// painter filling its region, the three in an order that moves on every segment, and the
// segments in an order that jumps around the ring (97 segments on each time), so that no fill
// finds the pixels of the one before in the nearest caches; and a few of them cold, each after
// the caches were evicted, as when the user presses after working elsewhere. The counters give
// the median and the worst segment, each counted with the median of its rounds, the median
// cold fill, and the median over the segments of their ratios to the floor and to Qt, with
// the quartiles of those.
void BM_FillSmallSegments(benchmark::State& state) {
    constexpr int kSegments = 360;
    constexpr int kStep = 97;
    constexpr int kColdEvery = 30;
    TBitmap bitmap(kSize, kSize);
    TCanvas& canvas = bitmap.Canvas();
    diagram::Create(canvas, {.Sectors = kSegments, .RayWidth = 1});
    std::vector<TPoint> seeds;
    std::vector<std::size_t> pixels;
    std::vector<QRegion> regions;
    for (int k = 0; k < kSegments; ++k) {
        // Halfway between two rays, halfway between the two outer circles.
        const double angle = (k + 0.5) * 2 * std::numbers::pi / kSegments;
        const TPoint seed{static_cast<int>(std::lround(250 + 225 * std::cos(angle))),
                          static_cast<int>(std::lround(250 + 225 * std::sin(angle)))};
        if (bitmap.Pixel(seed.X, seed.Y) != clWhite) {
            state.SkipWithError("a seed lies on an outline");
            return;
        }
        seeds.push_back(seed);
        const std::vector<PixelRun> runs = RegionOf(bitmap, seed.X, seed.Y);
        pixels.push_back(PixelsOf(runs));
        regions.push_back(QtRegion(runs));
    }
    const auto style = static_cast<TBrushStyle>(state.range(0));
    canvas.Brush.Style = style;
    QImage image = QtSurface();
    Floor floor;
    const auto fill = [&](int k, bool red) {
        canvas.Brush.Color = red ? clRed : clYellow;
        return MicrosecondsOf([&] {
            canvas.FloodFill(seeds[k].X, seeds[k].Y, clBlack);
            benchmark::ClobberMemory();
        });
    };
    std::vector<std::vector<double>> times(kSegments);
    std::vector<std::vector<double>> toFloor(kSegments);
    std::vector<std::vector<double>> toQt(kSegments);
    std::vector<double> cold;
    bool red = false;
    int turn = 0;
    for (auto _ : state) {
        red = !red;
        for (int i = 0; i < kSegments; ++i, ++turn) {
            const int k = i * kStep % kSegments;
            double ours = 0;
            double plain = 0;
            double qt = 0;
            for (int j = 0; j < 3; ++j) {
                switch ((turn + j) % 3) {
                case 0:
                    ours = fill(k, red);
                    break;
                case 1:
                    plain = MicrosecondsOf([&] { floor(pixels[k]); });
                    break;
                default:
                    qt = MicrosecondsOf([&] { QtFill(image, regions[k], red, style); });
                }
            }
            times[k].push_back(ours);
            toFloor[k].push_back(ours / plain);
            toQt[k].push_back(ours / qt);
        }
        for (int k = 0; k < kSegments; k += kColdEvery) {
            bench::EvictCaches();
            cold.push_back(fill(k, !red));
            fill(k, red);
        }
    }
    const auto perSegment = [](std::vector<std::vector<double>>& samples) {
        std::vector<double> medians;
        medians.reserve(samples.size());
        for (std::vector<double>& s : samples)
            medians.push_back(bench::Median(std::move(s)));
        return medians;
    };
    const std::vector<double> segmentTimes = perSegment(times);
    state.counters["median_us"] = bench::Median(segmentTimes);
    state.counters["worst_us"] = bench::Quantile(segmentTimes, 1);
    state.counters["best_us"] = bench::Quantile(segmentTimes, 0);
    state.counters["cold_median_us"] = bench::Median(std::move(cold));
    for (auto& [name, ratios] :
         {std::pair{"to_floor", perSegment(toFloor)}, std::pair{"to_qt", perSegment(toQt)}}) {
        state.counters[name] = bench::Median(ratios);
        state.counters[std::string(name) + "_q1"] = bench::Quantile(ratios, 0.25);
        state.counters[std::string(name) + "_q3"] = bench::Quantile(ratios, 0.75);
    }
}
BENCHMARK(BM_FillSmallSegments)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hatch")
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// Qt's painter drawing the diagram that "Create" draws: the surface whitened, the circles
// outlined in black and filled white from the outer one in, then the rays to the same ends
// in a pen of the ray width, without antialiasing.
void QtCreate(QImage& image, const diagram::Parameters& parameters,
              const std::vector<TPoint>& ends) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(0, 0, kSize - 1, kSize - 1));
    const int step = diagram::RingStep(parameters.Circles);
    for (int k = 2; step > 0 && k <= parameters.Circles; ++k) {
        const int d = step * (k - 1);
        painter.drawEllipse(QRect(d, d, kSize - 2 * d - 1, kSize - 2 * d - 1));
    }
    painter.setPen(QPen(Qt::black, parameters.RayWidth));
    for (const TPoint& end : ends)
        painter.drawLine(diagram::kCentre, diagram::kCentre, end.X, end.Y);
    benchmark::ClobberMemory();
}

// "Create" with 5 circles and 360 sectors drawn again with the same settings, beside the floor
// of whitening the surface and Qt's painter drawing the same diagram, and cold: after the
// caches were evicted, as the user meets it after working elsewhere, each call then timed with
// the eviction left out, the call drawn again at once, warm, and `to_warm` the median of the
// rounds' ratios of the two.
void BM_Create360(benchmark::State& state) {
    TBitmap bitmap(kSize, kSize);
    const diagram::Parameters parameters{.Sectors = 360,
                                         .RayWidth = static_cast<int>(state.range(0))};
    const std::vector<TPoint> ends = diagram::RayEnds(360, parameters.Direction);
    QImage image = QtSurface();
    Floor floor;
    bench::WallContest contest;
    contest.Add([&] {
        diagram::Create(bitmap.Canvas(), parameters);
        benchmark::ClobberMemory();
    });
    contest.Add([&] { floor(kPixels); });
    contest.Add([&] { QtCreate(image, parameters, ends); });
    for (auto _ : state)
        contest.Round();
    bench::ReportContest(state, contest, {"ours", "floor", "qt"}, "_us", 1e6);
}

void BM_Create360Cold(benchmark::State& state) {
    TBitmap bitmap(kSize, kSize);
    const diagram::Parameters parameters{.Sectors = 360,
                                         .RayWidth = static_cast<int>(state.range(0))};
    const auto create = [&] {
        return MicrosecondsOf([&] {
            diagram::Create(bitmap.Canvas(), parameters);
            benchmark::ClobberMemory();
        });
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        bench::EvictCaches();
        const double first = create();
        state.SetIterationTime(first * 1e-6);
        ratios.push_back(first / create());
    }
    state.counters["to_warm"] = bench::Median(std::move(ratios));
}

// The ray widths "Create" is timed at.
void CreateSettings(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(2)->Arg(50)->ArgName("w")->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Create360)->Apply(CreateSettings);
BENCHMARK(BM_Create360Cold)->Apply(CreateSettings)->UseManualTime();

// The part of "Create" that the ray ends take: 361 double sines and cosines.
void BM_RayEnds360(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(diagram::RayEnds(360, diagram::Orientation::Horizontal));
}
BENCHMARK(BM_RayEnds360)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kvarnet

BENCHMARK_MAIN();
