// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/FloodFill.h"

#include "drawing/TBitmap.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvarnet {
namespace {

using Pixel = TBitmap::Pixel32;

// Most runs of a diagram's small segments are a few pixels long, so the scans look at the
// first pixels one by one and only then compare four at a time, where the processor allows.
constexpr int kScalarPixels = 8;

// First index in [from, to) whose pixel is (or, with `equal` false, is not) the given one;
// `to` when there is none.
inline int FindForward(const Pixel* row, int from, int to, Pixel pixel, bool equal) {
    int x = from;
    for (const int end = std::min(to, from + kScalarPixels); x < end; ++x)
        if ((row[x] == pixel) == equal)
            return x;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    const int flip = equal ? 0 : 0xFFFF;
    for (; x + 4 <= to; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)) ^ flip;
        if (mask != 0)
            return x + __builtin_ctz(static_cast<unsigned>(mask)) / 4;
    }
#endif
    while (x < to && (row[x] == pixel) != equal)
        ++x;
    return x;
}

// Last index in [from, to) whose pixel is the given one; from - 1 when there is none.
inline int FindBackward(const Pixel* row, int from, int to, Pixel pixel) {
    int x = to;
    for (const int end = std::max(from, to - kScalarPixels); x > end; --x)
        if (row[x - 1] == pixel)
            return x - 1;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(pixel));
    for (; x - 4 >= from; x -= 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 4));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted));
        if (mask != 0)
            return x - 4 + (31 - __builtin_clz(static_cast<unsigned>(mask))) / 4;
    }
#endif
    while (x > from && row[x - 1] != pixel)
        --x;
    return x - 1;
}

// Sets or clears the marks of a run; most are a few pixels long.
inline void Mark(std::uint8_t* first, int count, std::uint8_t value) {
    if (count <= kScalarPixels) {
        for (int i = 0; i < count; ++i)
            first[i] = value;
        return;
    }
    std::memset(first, value, static_cast<std::size_t>(count));
}

} // namespace

const std::vector<PixelRun>& FloodFill::FindRegion(const TBitmap& bitmap, int x, int y,
                                                   TColor border) {
    runs_.clear();
    const Pixel stop = TBitmap::ToPixel(border);
    if (!bitmap.Contains(x, y) || bitmap.ScanLine(y)[x] == stop)
        return runs_;

    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A bitmap of another size gets a new mask, none of its rows clear yet.
    if (visitedSize_ != size || width_ != width) {
        std::vector<std::uint8_t> rowClear(static_cast<std::size_t>(height), 0);
        visited_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        visitedSize_ = size;
        width_ = width;
        rowClear_.swap(rowClear);
    }
    try {
        FindRuns(bitmap, x, y, stop);
    } catch (...) {
        // Marks may be left anywhere: no row counts as clear any more.
        std::fill(rowClear_.begin(), rowClear_.end(), 0);
        runs_.clear();
        throw;
    }
    return runs_;
}

std::uint8_t* FloodFill::VisitedRow(int y) {
    std::uint8_t* row = visited_.get() + static_cast<std::size_t>(y) * width_;
    if (!rowClear_[y]) {
        std::memset(row, 0, static_cast<std::size_t>(width_));
        rowClear_[y] = 1;
    }
    return row;
}

void FloodFill::FindRuns(const TBitmap& bitmap, int x, int y, Pixel stop) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    auto visitedRow = [&](int row) { return VisitedRow(row); };

    // Every run is extended to the border on both sides and marked before its neighbours are
    // looked at, so a stretch of non-border pixels next to a run is either one whole run
    // found before or not visited at all, and its first pixel tells which.
    auto addRun = [&](const Pixel* row, int runY, int at, const PixelRun& parent) {
        const int x1 = FindBackward(row, 0, at, stop) + 1;
        const int x2 = FindForward(row, at + 1, width, stop, true) - 1;
        Mark(visitedRow(runY) + x1, x2 - x1 + 1, 1);
        runs_.push_back({runY, x1, x2});
        pending_.push_back({{runY, x1, x2}, parent});
        return x2;
    };
    // The unvisited stretches of row `next` that meet columns x1 .. x2 become runs.
    auto scan = [&](int next, int x1, int x2, const PixelRun& parent) {
        const Pixel* nextRow = bitmap.ScanLine(next);
        const std::uint8_t* nextVisited = visitedRow(next);
        int at = x1;
        while (at <= x2) {
            at = FindForward(nextRow, at, x2 + 1, stop, false);
            if (at > x2)
                break;
            if (nextVisited[at])
                at = FindForward(nextRow, at + 1, x2 + 1, stop, true);
            else
                at = addRun(nextRow, next, at, parent) + 1;
        }
    };
    pending_.clear();
    // The first run has no parent: its row lies outside the bitmap.
    addRun(bitmap.ScanLine(y), y, x, PixelRun{-2, 0, 0});
    while (!pending_.empty()) {
        const auto [run, parent] = pending_.back();
        pending_.pop_back();
        for (const int next : {run.y - 1, run.y + 1}) {
            if (next < 0 || next >= height)
                continue;
            // The run it was found from lies in one of the two rows; the columns beside it
            // there are all that can hold a new stretch.
            if (parent.y == next) {
                scan(next, run.x1, std::min(run.x2, parent.x1 - 2), run);
                scan(next, std::max(run.x1, parent.x2 + 2), run.x2, run);
            } else {
                scan(next, run.x1, run.x2, run);
            }
        }
    }

    for (const PixelRun& run : runs_)
        Mark(visitedRow(run.y) + run.x1, run.x2 - run.x1 + 1, 0);
}

} // namespace kvarnet
