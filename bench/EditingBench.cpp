// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// What a press on the surface costs: the snapshot and the fill together, the memory the undo
// history holds over a long session, the time of each push and undo in it, and presses on
// pictures opened from files beside presses on the drawn diagram.
#include "BenchPictures.h"
#include "BenchSupport.h"
#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"
#include "drawing/TPicture.h"
#include "editing/SegmentFill.h"
#include "editing/SegmentSplit.h"
#include "editing/UndoHistory.h"
#include "files/BmpFile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kvarnet {
namespace {

using bench::ElapsedAndCpu;
using bench::Quantile;
using bench::ThreadSecondsOf;
using diagram::kSize;
using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

// The time of copying one raw 500 × 500 raster, the least a whole snapshot could cost.
double CopyFloorMicroseconds() {
    constexpr std::size_t kPixels = std::size_t{kSize} * kSize;
    std::vector<TBitmap::Pixel32> from(kPixels, 0xFFFFFFFF), to(kPixels);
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

// The per-round ratios of two times: each round sums `repeats` pairs of times that
// `timeBoth(inTurn)` measures, inTurn alternating call by call, so that contenders that can run
// in either order take turns at running first.
template <typename TimeBoth>
std::vector<double> RoundRatios(int rounds, int repeats, TimeBoth timeBoth) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double first = 0;
        double second = 0;
        for (int i = 0; i < repeats; ++i) {
            const auto [one, other] = timeBoth((round + i) % 2 == 0);
            first += one;
            second += other;
        }
        ratios.push_back(first / second);
    }
    return ratios;
}

// A press of a session at a random place: one in seven a split of 5 rings, the others fills
// in the palette colours, most solid, some hatched.
void RandomPress(TCanvas& canvas, std::mt19937& random) {
    const int x = static_cast<int>(random() % kSize);
    const int y = static_cast<int>(random() % kSize);
    if (random() % 7 == 0) {
        DrawSplitLine(canvas, 250, 5, x, y);
        return;
    }
    const unsigned style = random() % 10;
    canvas.Brush.Color = kPaletteColors[1 + random() % 15];
    FillSegment(canvas, x, y,
                style < 6   ? TBrushStyle::bsSolid
                : style < 8 ? TBrushStyle::bsFDiagonal
                            : TBrushStyle::bsBDiagonal);
}

// A session of presses (RandomPress) on the 12-sector diagram of 5 circles, at the same places
// in every run.
struct Session {
    TBitmap bitmap{kSize, kSize};
    std::mt19937 random{1217};

    Session() { diagram::Create(bitmap.Canvas(), {.Sectors = 12}); }

    // `presses` presses, each after a call of `before`: what the window does first, the push
    // of its snapshot.
    template <typename Before>
    void Press(int presses, Before before) {
        for (int press = 0; press < presses; ++press) {
            before();
            RandomPress(bitmap.Canvas(), random);
        }
    }
};

// A whole press in fill mode on the diagram at start: the snapshot, then the fill of its
// largest segment, half of the outer ring, in alternating colours so that every press
// changes every pixel of it. The history is emptied, untimed, every 1000 presses.
void BM_PressFillLargestSegment(benchmark::State& state) {
    TBitmap bitmap(kSize, kSize);
    TCanvas& canvas = bitmap.Canvas();
    diagram::Create(canvas, {.Sectors = 2});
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
// the newest snapshot alone holds and what each older one adds, and all it holds at the end),
// and the time of every push, then of every undo back to the start, as elapsed and as
// processor time.
void BM_Session1000Presses(benchmark::State& state) {
    constexpr int kPresses = 1000;
    constexpr double kRawBytes = 4.0 * kSize * kSize;
    ElapsedAndCpu pushes;
    ElapsedAndCpu undos;
    double perSnapshot = 0;
    double perOlderSnapshot = 0;
    double newest = 0;
    double codec = 0;
    double whole = 0;
    for (auto _ : state) {
        Session session;
        UndoHistory history;
        session.Press(kPresses, [&] { pushes.Time([&] { history.Push(session.bitmap); }); });
        const double held = static_cast<double>(history.SnapshotBytes());
        UndoHistory newestAlone;
        newestAlone.Push(history.Newest());
        newest = static_cast<double>(newestAlone.SnapshotBytes());
        perSnapshot = held / kPresses;
        perOlderSnapshot = (held - newest) / (kPresses - 1);
        codec = static_cast<double>(history.CodecBytes());
        whole = static_cast<double>(history.HeldBytes());
        while (!history.Empty()) {
            std::unique_ptr<TBitmap> taken; // freed after the timing
            undos.Time([&] {
                taken = history.TakeNewest();
                benchmark::DoNotOptimize(taken->ScanLine(0));
            });
        }
    }
    state.counters["bytes_per_snapshot"] = perSnapshot;
    state.counters["older_bytes_per_snapshot"] = perOlderSnapshot;
    state.counters["newest_bytes"] = newest;
    state.counters["raw_bytes"] = kRawBytes;
    state.counters["raw_per_held"] = kRawBytes / perSnapshot;
    state.counters["codec_bytes"] = codec;
    state.counters["history_bytes"] = whole;
    state.counters["push_median_us"] = Quantile(pushes.elapsed, 0.5);
    state.counters["push_p90_us"] = Quantile(pushes.elapsed, 0.9);
    state.counters["push_max_us"] = Quantile(pushes.elapsed, 1.0);
    state.counters["undo_median_us"] = Quantile(undos.elapsed, 0.5);
    state.counters["undo_p90_us"] = Quantile(undos.elapsed, 0.9);
    state.counters["undo_max_us"] = Quantile(undos.elapsed, 1.0);
    state.counters["push_cpu_median_us"] = Quantile(pushes.cpu, 0.5);
    state.counters["push_cpu_p90_us"] = Quantile(pushes.cpu, 0.9);
    state.counters["undo_cpu_median_us"] = Quantile(undos.cpu, 0.5);
    state.counters["undo_cpu_p90_us"] = Quantile(undos.cpu, 0.9);
    state.counters["copy_floor_us"] = CopyFloorMicroseconds();
}
BENCHMARK(BM_Session1000Presses)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fills of a press on the 12-sector diagram, at the same places for every contender.
struct Presses {
    std::mt19937 random{1217};
    bool red = false;

    void Fill(TCanvas& canvas) {
        const int x = static_cast<int>(random() % kSize);
        const int y = static_cast<int>(random() % kSize);
        canvas.Brush.Color = red ? clRed : kPaletteColors[1 + random() % 15];
        red = !red;
        FillSegment(canvas, x, y, TBrushStyle::bsSolid);
    }
};

// The undo cycle as the window runs it: a press (the snapshot, then the fill) and its undo
// (take the newest snapshot and install it as the picture), beside the same cycle with a
// history of plain copies of the whole bitmap. Both histories hold ten snapshots below.
void BM_UndoCycleVersusCopies(benchmark::State& state) {
    TPicture ours;
    TPicture theirs;
    diagram::Create(ours.Canvas(), {.Sectors = 12});
    diagram::Create(theirs.Canvas(), {.Sectors = 12});
    UndoHistory history;
    std::vector<std::unique_ptr<TBitmap>> copies;
    Presses oursPresses;
    Presses theirPresses;
    for (int i = 0; i < 10; ++i) {
        history.Push(ours.Bitmap());
        oursPresses.Fill(ours.Canvas());
        copies.push_back(std::make_unique<TBitmap>(theirs.Bitmap()));
        theirPresses.Fill(theirs.Canvas());
    }
    auto cycle = [&] {
        history.Push(ours.Bitmap());
        oursPresses.Fill(ours.Canvas());
        ours.Install(history.TakeNewest());
    };
    auto copiesCycle = [&] {
        copies.push_back(std::make_unique<TBitmap>(theirs.Bitmap()));
        theirPresses.Fill(theirs.Canvas());
        theirs.Install(std::move(copies.back()));
        copies.pop_back();
    };
    std::vector<double> ratios;
    for (auto _ : state)
        ratios = RoundRatios(
            15, 20, [&](bool oursFirst) { return bench::TimeBoth(oursFirst, cycle, copiesCycle); });
    state.counters["cycle_per_copies_cycle"] = Quantile(ratios, 0.5);
    state.counters["ratio_p10"] = Quantile(ratios, 0.1);
    state.counters["ratio_p90"] = Quantile(ratios, 0.9);
}
BENCHMARK(BM_UndoCycleVersusCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap the history holds per snapshot after a session of presses (fills at random places
// in the palette colours, some hatched, one in seven a split), as the history counts it and
// as the allocator sees it, each beside the raw raster of a snapshot.
void BM_HeapPerSnapshot(benchmark::State& state) {
    const int presses = static_cast<int>(state.range(0));
    constexpr double kRawBytes = 4.0 * kSize * kSize;
    double counted = 0;
    double allocated = 0;
    for (auto _ : state) {
        Session session;
        session.bitmap.Canvas().FloodFill(0, 0, clBlack);
        // In use, from the heap and from blocks mapped apart.
        auto inUse = [] {
            const auto info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        const std::size_t heapBefore = inUse();
        {
            UndoHistory history;
            session.Press(presses, [&] { history.Push(session.bitmap); });
            counted = static_cast<double>(history.HeldBytes()) / presses;
            allocated = static_cast<double>(inUse() - heapBefore) / presses;
        }
    }
    state.counters["held_bytes_per_snapshot"] = counted;
    state.counters["heap_bytes_per_snapshot"] = allocated;
    state.counters["held_per_raw"] = counted / kRawBytes;
    state.counters["heap_per_raw"] = allocated / kRawBytes;
}
BENCHMARK(BM_HeapPerSnapshot)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The first fill after an undo, on the new bitmap the undo installs, beside the same fill on
// a canvas that has filled before: a small segment of the 12-sector diagram.
void BM_FirstFillAfterUndo(benchmark::State& state) {
    TPicture undone;
    TPicture kept;
    diagram::Create(undone.Canvas(), {.Sectors = 12});
    diagram::Create(kept.Canvas(), {.Sectors = 12});
    UndoHistory history;
    bool red = false;
    auto fill = [&](TPicture& picture) {
        picture.Canvas().Brush.Color = red ? clRed : clYellow;
        FillSegment(picture.Canvas(), 250, 200, TBrushStyle::bsSolid);
    };
    fill(kept);
    double ratio = 0;
    std::vector<double> firsts;
    for (auto _ : state) {
        ratio =
            Quantile(RoundRatios(15, 40,
                                 [&](bool) {
                                     // The same push and undo before each, so both fill after the
                                     // same traffic through the caches; only the undone one
                                     // installs what it takes.
                                     red = !red;
                                     history.Push(undone.Bitmap());
                                     undone.Install(history.TakeNewest());
                                     const double first = ThreadSecondsOf([&] { fill(undone); });
                                     history.Push(kept.Bitmap());
                                     benchmark::DoNotOptimize(history.TakeNewest());
                                     firsts.push_back(first * 1e6);
                                     return std::pair{first, ThreadSecondsOf([&] { fill(kept); })};
                                 }),
                     0.5);
    }
    state.counters["first_fill_per_kept_fill"] = ratio;
    state.counters["first_fill_us"] = Quantile(firsts, 0.5);
}
BENCHMARK(BM_FirstFillAfterUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 12-sector diagram after a few fills, as "СОЗДАТЬ" and presses leave it.
TBitmap DrawnDiagram() {
    TBitmap bitmap(kSize, kSize);
    diagram::Create(bitmap.Canvas(), {.Sectors = 12});
    Presses presses;
    for (int i = 0; i < 8; ++i)
        presses.Fill(bitmap.Canvas());
    return bitmap;
}

// The files a picture is opened from: the drawn diagram as the program saves it (24 bits), the
// same diagram as an 8-bit file with the palette for its table, and a photo of 24 bits.
enum OpenedKind { kDiagram24, kDiagram8, kPhoto24 };

TBitmap PictureOfKind(int kind) {
    if (kind == kPhoto24)
        return bench::MakePhoto(kSize, 24);
    TBitmap picture = DrawnDiagram();
    if (kind == kDiagram8) {
        TBitmapFormat format;
        format.BitsPerPixel = 8;
        format.ColorTable.assign(std::begin(kPaletteColors), std::end(kPaletteColors));
        picture.SetFormat(format);
    }
    return picture;
}

const char* NameOfKind(int kind) {
    return kind == kDiagram24  ? "diagram, 24-bit file"
           : kind == kDiagram8 ? "diagram, 8-bit file"
                               : "photo, 24-bit file";
}

// A picture of one kind saved to a file in a folder of its own, removed at the end.
class OpenedFile {
public:
    explicit OpenedFile(int kind) {
        std::string folder = (std::filesystem::temp_directory_path() / "kvarnet-bench-XXXXXX");
        if (!::mkdtemp(folder.data()))
            std::abort();
        folder_ = folder;
        SaveBmpFile(PictureOfKind(kind), Path());
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile() { std::filesystem::remove_all(folder_); }

    std::string Path() const { return (folder_ / "picture.bmp").string(); }

private:
    std::filesystem::path folder_;
};

// What the undo history holds when a file is opened: nothing (the file opened at start), the
// presses of another drawing, presses on another photo, or presses that ended with the file's
// own picture (the file saved and opened again).
enum HeldBefore { kNothing, kOtherDrawing, kOtherPhoto, kSamePicture };

const char* NameOfHeld(HeldBefore held) {
    return held == kNothing        ? "empty history"
           : held == kOtherDrawing ? "other drawing"
           : held == kOtherPhoto   ? "other photo"
                                   : "same picture";
}

// A photo unlike the one of the files: that photo upside down.
TBitmap OtherPhoto() {
    TBitmap photo = bench::MakePhoto(kSize, 24);
    for (int y = 0; y < kSize / 2; ++y)
        std::swap_ranges(photo.ScanLine(y), photo.ScanLine(y) + kSize,
                         photo.ScanLine(kSize - 1 - y));
    return photo;
}

// The first press after opening a file, on the wall clock as a user waits for it: the push of
// its snapshot, the fill and all the work the press causes, beside the same press with a
// history of plain copies (the picture's pixels copied into a new raster, then the same fill). Each
// round opens the file anew for both, untimed, and our push is dropped again after its timing.
// Before each contender the heap gives its free memory back to the system, so that both take
// memory the system has yet to map in, the worst case, rather than one of them memory the other
// has just freed. Reports also all that the history holds after the press.
void BM_FirstPressAfterOpening(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto held = static_cast<HeldBefore>(state.range(1));
    state.SetLabel(std::string(NameOfKind(kind)) + ", " + NameOfHeld(held));
    const OpenedFile file(kind);
    TPicture shown;
    if (held == kOtherPhoto)
        shown.Install(OtherPhoto());
    else
        diagram::Create(shown.Canvas(), {.Sectors = 12});
    UndoHistory history;
    Presses presses;
    // A press on a photo fills all of it: the newest snapshot is the other photo itself only
    // when just one press came before the file was opened.
    const int pressesBefore = held == kNothing ? 0 : held == kOtherPhoto ? 1 : 20;
    for (int i = 0; i < pressesBefore; ++i) {
        history.Push(shown.Bitmap());
        presses.Fill(shown.Canvas());
    }
    if (held == kSamePicture) {
        LoadBmpFile(file.Path(), shown);
        history.Push(shown.Bitmap());
    }
    TPicture copied;
    // Both contenders fill at the same places.
    Presses oursFills;
    Presses copiesFills;
    std::vector<double> ratios;
    ElapsedAndCpu ours;
    ElapsedAndCpu copies;
    std::vector<double> heldBytes;
    for (auto _ : state) {
        ratios = RoundRatios(15, 10, [&](bool oursFirst) {
            LoadBmpFile(file.Path(), shown);
            LoadBmpFile(file.Path(), copied);
            std::unique_ptr<TBitmap::Pixel32[]> copy; // freed after the timing
            auto press = [&] {
                history.Push(shown.Bitmap());
                oursFills.Fill(shown.Canvas());
            };
            auto pressCopying = [&] {
                copy = std::make_unique_for_overwrite<TBitmap::Pixel32[]>(kSize * kSize);
                for (int y = 0; y < kSize; ++y)
                    std::memcpy(&copy[y * kSize], copied.Bitmap().ScanLine(y),
                                kSize * sizeof(TBitmap::Pixel32));
                copiesFills.Fill(copied.Canvas());
            };
            // The wall time of the work, in fresh memory.
            auto timeFresh = [](ElapsedAndCpu& samples, auto& work) {
                ::malloc_trim(0);
                samples.Time(work);
                return samples.elapsed.back();
            };
            std::pair<double, double> times;
            if (oursFirst) {
                times.first = timeFresh(ours, press);
                times.second = timeFresh(copies, pressCopying);
            } else {
                times.second = timeFresh(copies, pressCopying);
                times.first = timeFresh(ours, press);
            }
            heldBytes.push_back(static_cast<double>(history.HeldBytes()));
            history.DropNewest();
            return times;
        });
    }
    state.counters["press_per_copies_press"] = Quantile(ratios, 0.5);
    state.counters["ratio_p10"] = Quantile(ratios, 0.1);
    state.counters["ratio_p90"] = Quantile(ratios, 0.9);
    state.counters["press_ms"] = Quantile(ours.elapsed, 0.5) / 1e3;
    state.counters["press_max_ms"] = Quantile(ours.elapsed, 1.0) / 1e3;
    state.counters["press_cpu_ms"] = Quantile(ours.cpu, 0.5) / 1e3;
    state.counters["press_cpu_max_ms"] = Quantile(ours.cpu, 1.0) / 1e3;
    state.counters["copies_press_ms"] = Quantile(copies.elapsed, 0.5) / 1e3;
    state.counters["copies_press_cpu_ms"] = Quantile(copies.cpu, 0.5) / 1e3;
    state.counters["history_bytes"] = Quantile(heldBytes, 0.5);
}
BENCHMARK(BM_FirstPressAfterOpening)
    ->ArgsProduct({{kDiagram24, kDiagram8, kPhoto24},
                   {kNothing, kOtherDrawing, kOtherPhoto, kSamePicture}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Presses (the snapshot, then a fill at a random place) on a picture opened from a file, after
// its first press, beside the same presses on the drawn diagram, each with a history that
// holds the presses before. On a photo, which has no black outlines, every fill covers the
// whole picture.
void BM_PressesOnOpenedPicture(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    state.SetLabel(NameOfKind(kind));
    const OpenedFile file(kind);
    TPicture opened;
    TPicture drawn;
    diagram::Create(opened.Canvas(), {.Sectors = 12});
    drawn.Install(DrawnDiagram());
    UndoHistory openedHistory;
    UndoHistory drawnHistory;
    Presses openedPresses;
    Presses drawnPresses;
    openedHistory.Push(opened.Bitmap());
    LoadBmpFile(file.Path(), opened);
    auto pressOpened = [&] {
        openedHistory.Push(opened.Bitmap());
        openedPresses.Fill(opened.Canvas());
    };
    auto pressDrawn = [&] {
        drawnHistory.Push(drawn.Bitmap());
        drawnPresses.Fill(drawn.Canvas());
    };
    pressOpened();
    pressDrawn();
    std::vector<double> ratios;
    ElapsedAndCpu presses;
    for (auto _ : state) {
        // Each press on the opened picture is also timed alone, for its figures.
        auto timedOpened = [&] { presses.Time(pressOpened); };
        ratios = RoundRatios(10, 20, [&](bool openedFirst) {
            return bench::TimeBoth(openedFirst, timedOpened, pressDrawn);
        });
    }
    state.counters["press_per_drawn_press"] = Quantile(ratios, 0.5);
    state.counters["ratio_p10"] = Quantile(ratios, 0.1);
    state.counters["ratio_p90"] = Quantile(ratios, 0.9);
    state.counters["press_us"] = Quantile(presses.cpu, 0.5);
    state.counters["press_wall_max_ms"] = Quantile(presses.elapsed, 1.0) / 1e3;
    state.counters["press_cpu_max_ms"] = Quantile(presses.cpu, 1.0) / 1e3;
}

BENCHMARK(BM_PressesOnOpenedPicture)
    ->Arg(kDiagram24)
    ->Arg(kDiagram8)
    ->Arg(kPhoto24)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace kvarnet

BENCHMARK_MAIN();
