// What a press on the surface costs: the snapshot and the fill together, the memory the undo
// history holds over a long session, and the time of each push and undo in it.
#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"
#include "editing/SegmentFill.h"
#include "editing/SegmentSplit.h"
#include "editing/UndoHistory.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

namespace kvarnet {
namespace {

using Clock = std::chrono::steady_clock;

void CreateDiagram(TCanvas& canvas, int sectors) {
    diagram::Clear(canvas);
    canvas.Brush.Color = clWhite;
    diagram::DrawCircles(canvas, 5);
    diagram::RestoreRays(canvas, sectors, 2, diagram::Orientation::Horizontal);
}

double Microseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// The processor time this thread has had, in microseconds: on a machine shared with other
// work it shows the cost of an operation without the time the thread waited its turn.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The q-th quantile of the samples (0.5 the median).
double Quantile(std::vector<double> samples, double q) {
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(q * (samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

// The time of copying one raw 500 × 500 raster, the least a whole snapshot could cost.
double CopyFloorMicroseconds() {
    std::vector<TBitmap::Pixel32> from(500 * 500, 0xFFFFFFFF), to(500 * 500);
    constexpr int kRounds = 500;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        from[static_cast<std::size_t>(i)] = static_cast<TBitmap::Pixel32>(i);
        std::memcpy(to.data(), from.data(), from.size() * sizeof(from[0]));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return Microseconds(Clock::now() - start) / kRounds;
}

// A whole press in fill mode on the diagram at start: the snapshot, then the fill of its
// largest segment, half of the outer ring, in alternating colours so that every press
// changes every pixel of it. The history is emptied, untimed, every 1000 presses.
void BM_PressFillLargestSegment(benchmark::State& state) {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    CreateDiagram(canvas, 2);
    UndoHistory history;
    std::vector<double> samples;
    bool red = false;
    for (auto _ : state) {
        if (history.Count() == 1000) {
            state.PauseTiming();
            history.Clear();
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        history.Push(bitmap);
        canvas.Brush.Color = red ? clRed : clYellow;
        FillSegment(canvas, 250, 25, TBrushStyle::bsSolid);
        benchmark::ClobberMemory();
        samples.push_back(Microseconds(Clock::now() - start));
        red = !red;
    }
    state.counters["median_us"] = Quantile(samples, 0.5);
    state.counters["p90_us"] = Quantile(samples, 0.9);
    state.counters["copy_floor_us"] = CopyFloorMicroseconds();
}
BENCHMARK(BM_PressFillLargestSegment)->Unit(benchmark::kMicrosecond);

// A realistic session of 1000 presses on a 12-sector diagram of 5 circles: fills at random
// places in the palette colours, most solid, some hatched, and one press in seven a split.
// Reports the memory the history holds per snapshot against the raw raster (and apart, what
// the newest snapshot alone holds and what each older one adds), and the time of every push,
// then of every undo back to the start, as elapsed and as processor time.
void BM_Session1000Presses(benchmark::State& state) {
    constexpr int kPresses = 1000;
    constexpr double kRawBytes = 500.0 * 500.0 * 4.0;
    std::vector<double> pushes;
    std::vector<double> undos;
    std::vector<double> pushesCpu;
    std::vector<double> undosCpu;
    double perSnapshot = 0;
    double perOlderSnapshot = 0;
    double newest = 0;
    double codec = 0;
    for (auto _ : state) {
        TBitmap bitmap(500, 500);
        TCanvas& canvas = bitmap.Canvas();
        CreateDiagram(canvas, 12);
        UndoHistory history;
        std::mt19937 random(1217);
        for (int press = 0; press < kPresses; ++press) {
            const auto start = Clock::now();
            const double startCpu = ThreadMicroseconds();
            history.Push(bitmap);
            pushesCpu.push_back(ThreadMicroseconds() - startCpu);
            pushes.push_back(Microseconds(Clock::now() - start));
            const int x = static_cast<int>(random() % 500);
            const int y = static_cast<int>(random() % 500);
            if (random() % 7 == 0) {
                SplitSegment(canvas, 250, 5, x, y);
                continue;
            }
            const unsigned style = random() % 10;
            canvas.Brush.Color = kPaletteColors[1 + random() % 15];
            FillSegment(canvas, x, y,
                        style < 6   ? TBrushStyle::bsSolid
                        : style < 8 ? TBrushStyle::bsFDiagonal
                                    : TBrushStyle::bsBDiagonal);
        }
        const double held = static_cast<double>(history.SnapshotBytes());
        UndoHistory newestAlone;
        newestAlone.Push(history.Newest());
        newest = static_cast<double>(newestAlone.SnapshotBytes());
        perSnapshot = held / kPresses;
        perOlderSnapshot = (held - newest) / (kPresses - 1);
        codec = static_cast<double>(history.CodecBytes());
        while (!history.Empty()) {
            const auto start = Clock::now();
            const double startCpu = ThreadMicroseconds();
            const std::unique_ptr<TBitmap> newest = history.TakeNewest();
            benchmark::DoNotOptimize(newest->ScanLine(0));
            undosCpu.push_back(ThreadMicroseconds() - startCpu);
            undos.push_back(Microseconds(Clock::now() - start));
        }
    }
    state.counters["bytes_per_snapshot"] = perSnapshot;
    state.counters["older_bytes_per_snapshot"] = perOlderSnapshot;
    state.counters["newest_bytes"] = newest;
    state.counters["raw_bytes"] = kRawBytes;
    state.counters["raw_per_held"] = kRawBytes / perSnapshot;
    state.counters["codec_bytes"] = codec;
    state.counters["push_median_us"] = Quantile(pushes, 0.5);
    state.counters["push_p90_us"] = Quantile(pushes, 0.9);
    state.counters["push_max_us"] = Quantile(pushes, 1.0);
    state.counters["undo_median_us"] = Quantile(undos, 0.5);
    state.counters["undo_p90_us"] = Quantile(undos, 0.9);
    state.counters["undo_max_us"] = Quantile(undos, 1.0);
    state.counters["push_cpu_median_us"] = Quantile(pushesCpu, 0.5);
    state.counters["push_cpu_p90_us"] = Quantile(pushesCpu, 0.9);
    state.counters["undo_cpu_median_us"] = Quantile(undosCpu, 0.5);
    state.counters["undo_cpu_p90_us"] = Quantile(undosCpu, 0.9);
    state.counters["copy_floor_us"] = CopyFloorMicroseconds();
}
BENCHMARK(BM_Session1000Presses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kvarnet

BENCHMARK_MAIN();
