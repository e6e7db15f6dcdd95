// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the drawing operations that a user's press waits for, each beside the floor of
// writing the same number of pixels with a plain fill.
#include "BenchSupport.h"
#include "drawing/Diagram.h"
#include "drawing/FloodFill.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <vector>

namespace kvarnet {
namespace {

using diagram::kSize;

// The pixels of the surface.
constexpr std::size_t kPixels = std::size_t{kSize} * kSize;

// The floor beside each figure: the time to write the same number of 32-bit pixels with
// wmemset (wchar_t is 32 bits here) into a buffer of the bitmap's size, in the same run.
void ReportFloor(benchmark::State& state, std::size_t pixels) {
    std::vector<wchar_t> buffer(kPixels);
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::wmemset(buffer.data(), static_cast<wchar_t>(0x00FF0000 | (i & 1)), pixels);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["floor_us"] = elapsed.count() / kRounds;
}

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// A fill of a region, alternating two colours so that every round paints every pixel.
void FillRegion(benchmark::State& state, TBitmap& bitmap, int x, int y, TBrushStyle style) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Style = style;
    bool red = false;
    for (auto _ : state) {
        canvas.Brush.Color = red ? clRed : clYellow;
        red = !red;
        canvas.FloodFill(x, y, clBlack);
        benchmark::ClobberMemory();
    }
    FloodFill region;
    std::size_t pixels = 0;
    for (const PixelRun& run : region.FindRegion(bitmap, x, y, clBlack))
        pixels += static_cast<std::size_t>(run.x2 - run.x1 + 1);
    ReportFloor(state, pixels);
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

// Every one of the 360 segments of the outer ring of a 360-sector diagram, slivers of 120 to
// 200 pixels whose cost depends on the direction of their rays. Each round fills every segment
// once, each fill timed on its own on the wall clock, in an order that jumps around the ring
// (97 segments on each time), so that no fill finds the pixels of the one before in the
// nearest caches; and a few of them cold, each after the caches were evicted, as when the user
// presses after working elsewhere. The counters give the median and the worst segment, each
// counted with the median of its rounds, the median cold fill, and the floor of the largest
// segment.
void BM_FillSmallSegments(benchmark::State& state) {
    constexpr int kSegments = 360;
    constexpr int kStep = 97;
    constexpr int kColdEvery = 30;
    TBitmap bitmap(kSize, kSize);
    TCanvas& canvas = bitmap.Canvas();
    diagram::Create(canvas, {.Sectors = kSegments, .RayWidth = 1});
    std::vector<TPoint> seeds;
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
    }
    canvas.Brush.Style = static_cast<TBrushStyle>(state.range(0));
    const auto fill = [&](int k, bool red) {
        canvas.Brush.Color = red ? clRed : clYellow;
        const Clock::time_point start = Clock::now();
        canvas.FloodFill(seeds[k].X, seeds[k].Y, clBlack);
        benchmark::ClobberMemory();
        return Microseconds(Clock::now() - start);
    };
    std::vector<std::vector<double>> times(kSegments);
    std::vector<double> cold;
    bool red = false;
    for (auto _ : state) {
        red = !red;
        for (int i = 0; i < kSegments; ++i) {
            const int k = i * kStep % kSegments;
            times[k].push_back(fill(k, red));
        }
        for (int k = 0; k < kSegments; k += kColdEvery) {
            bench::EvictCaches();
            cold.push_back(fill(k, !red));
            fill(k, red);
        }
    }
    std::vector<double> perSegment;
    perSegment.reserve(times.size());
    for (std::vector<double>& t : times)
        perSegment.push_back(bench::Median(std::move(t)));
    state.counters["median_us"] = bench::Median(perSegment);
    state.counters["worst_us"] = bench::Quantile(perSegment, 1);
    state.counters["best_us"] = bench::Quantile(perSegment, 0);
    state.counters["cold_median_us"] = bench::Median(std::move(cold));
    FloodFill region;
    std::size_t largest = 0;
    for (const TPoint& seed : seeds) {
        std::size_t pixels = 0;
        for (const PixelRun& run : region.FindRegion(bitmap, seed.X, seed.Y, clBlack))
            pixels += static_cast<std::size_t>(run.x2 - run.x1 + 1);
        largest = std::max(largest, pixels);
    }
    ReportFloor(state, largest);
}
BENCHMARK(BM_FillSmallSegments)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hatch")
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// "Create" with 5 circles and 360 sectors drawn again with the same settings, and cold: after
// the caches were evicted, as the user meets it after working elsewhere. Each call is timed on
// its own on the wall clock, the eviction left out; a cold round also times the call drawn
// again at once, warm, and `to_warm` is the median of the rounds' ratios of the two.
void CreateRounds(benchmark::State& state, bool cold) {
    TBitmap bitmap(kSize, kSize);
    const diagram::Parameters parameters{.Sectors = 360,
                                         .RayWidth = static_cast<int>(state.range(0))};
    const auto create = [&] {
        const Clock::time_point start = Clock::now();
        diagram::Create(bitmap.Canvas(), parameters);
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        if (!cold) {
            state.SetIterationTime(create());
            continue;
        }
        bench::EvictCaches();
        const double first = create();
        state.SetIterationTime(first);
        ratios.push_back(first / create());
    }
    if (cold)
        state.counters["to_warm"] = bench::Median(std::move(ratios));
    ReportFloor(state, kPixels);
}

// The ray widths "Create" is timed at, each call on its own.
void CreateSettings(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(2)->Arg(50)->ArgName("w")->UseManualTime()->Unit(
        benchmark::kMicrosecond);
}

void BM_Create360(benchmark::State& state) {
    CreateRounds(state, false);
}
BENCHMARK(BM_Create360)->Apply(CreateSettings);

void BM_Create360Cold(benchmark::State& state) {
    CreateRounds(state, true);
}
BENCHMARK(BM_Create360Cold)->Apply(CreateSettings);

// The part of "Create" that the ray ends take: 361 double sines and cosines.
void BM_RayEnds360(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(diagram::RayEnds(360, diagram::Orientation::Horizontal));
}
BENCHMARK(BM_RayEnds360)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kvarnet

BENCHMARK_MAIN();
