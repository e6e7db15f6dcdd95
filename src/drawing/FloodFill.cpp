#include "drawing/FloodFill.h"

#include "drawing/TBitmap.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvarnet {
namespace {

using Pixel = TBitmap::Pixel32;

// First index in [from, to) whose pixel is (or, with `equal` false, is not) the given one;
// `to` when there is none. The scans of the fill spend their time here, so four pixels are
// compared at a time where the processor allows it.
int FindForward(const Pixel* row, int from, int to, Pixel pixel, bool equal) {
    int x = from;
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
int FindBackward(const Pixel* row, int from, int to, Pixel pixel) {
    int x = to;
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
    // The mask is all zero between calls; a bitmap of another size gets a new one.
    if (visited_.size() != size)
        visited_.assign(size, 0);
    auto visitedRow = [&](int row) {
        return visited_.data() + static_cast<std::size_t>(row) * width;
    };

    seeds_.clear();
    seeds_.push_back({x, y});
    while (!seeds_.empty()) {
        const Seed seed = seeds_.back();
        seeds_.pop_back();
        std::uint8_t* visited = visitedRow(seed.y);
        if (visited[seed.x])
            continue;
        // Runs are always extended to the border, so an unvisited pixel never lies beside a
        // visited one in its row: only the border colour ends the run.
        const Pixel* row = bitmap.ScanLine(seed.y);
        const int x1 = FindBackward(row, 0, seed.x, stop) + 1;
        const int x2 = FindForward(row, seed.x + 1, width, stop, true) - 1;
        std::memset(visited + x1, 1, static_cast<std::size_t>(x2 - x1 + 1));
        runs_.push_back({seed.y, x1, x2});

        for (const int next : {seed.y - 1, seed.y + 1}) {
            if (next < 0 || next >= height)
                continue;
            const Pixel* nextRow = bitmap.ScanLine(next);
            const std::uint8_t* nextVisited = visitedRow(next);
            // Each stretch of non-border pixels above or below the run is either one whole
            // visited run already or not visited at all, so its first pixel tells.
            int at = x1;
            while (at <= x2) {
                at = FindForward(nextRow, at, x2 + 1, stop, false);
                if (at > x2)
                    break;
                if (!nextVisited[at])
                    seeds_.push_back({at, next});
                at = FindForward(nextRow, at + 1, x2 + 1, stop, true);
            }
        }
    }

    for (const PixelRun& run : runs_)
        std::memset(visitedRow(run.y) + run.x1, 0, static_cast<std::size_t>(run.x2 - run.x1 + 1));
    return runs_;
}

} // namespace kvarnet
