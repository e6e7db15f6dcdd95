// Speed of the drawing operations that a user's press waits for, each beside the floor of
// writing the same number of pixels with a plain fill.
#include "drawing/Diagram.h"
#include "drawing/FloodFill.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cwchar>
#include <vector>

namespace kvarnet {
namespace {

using diagram::Orientation;

void CreateDiagram(TCanvas& canvas, int circles, int sectors, int width) {
    diagram::Clear(canvas);
    canvas.Brush.Color = clWhite;
    diagram::DrawCircles(canvas, circles);
    diagram::RestoreRays(canvas, sectors, width, Orientation::Horizontal);
}

// The floor beside each figure: the time to write the same number of 32-bit pixels with
// wmemset (wchar_t is 32 bits here) into a buffer of the bitmap's size, in the same run.
void ReportFloor(benchmark::State& state, std::size_t pixels) {
    std::vector<wchar_t> buffer(500 * 500);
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
    TBitmap bitmap(500, 500);
    FillRegion(state, bitmap, 250, 250, static_cast<TBrushStyle>(state.range(0)));
}
BENCHMARK(BM_FillWholeBitmap)->Arg(0)->Arg(1)->ArgName("hatch")->Unit(benchmark::kMicrosecond);

// The largest region of the diagram that "Create" draws at start: one half of the outer ring.
void BM_FillLargestDefaultSegment(benchmark::State& state) {
    TBitmap bitmap(500, 500);
    CreateDiagram(bitmap.Canvas(), 5, 2, 2);
    FillRegion(state, bitmap, 250, 25, static_cast<TBrushStyle>(state.range(0)));
}
BENCHMARK(BM_FillLargestDefaultSegment)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("hatch")
    ->Unit(benchmark::kMicrosecond);

// One segment of the outer ring of a 360-sector diagram: a sliver of about 190 pixels.
void BM_FillSmallSegment(benchmark::State& state) {
    TBitmap bitmap(500, 500);
    CreateDiagram(bitmap.Canvas(), 5, 360, 1);
    FillRegion(state, bitmap, 250 + 225, 250 - 2, static_cast<TBrushStyle>(state.range(0)));
}
BENCHMARK(BM_FillSmallSegment)->Arg(0)->Arg(1)->ArgName("hatch");

void BM_Create360(benchmark::State& state) {
    TBitmap bitmap(500, 500);
    for (auto _ : state) {
        CreateDiagram(bitmap.Canvas(), 5, 360, static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
    ReportFloor(state, 500 * 500);
}
BENCHMARK(BM_Create360)->Arg(1)->Arg(2)->Arg(50)->ArgName("w")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kvarnet

BENCHMARK_MAIN();
