// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/BrushPainter.h"

#include <algorithm>
#include <cstring>

namespace kvarnet {

void FillPixels(TBitmap::Pixel32* first, std::size_t count, TBitmap::Pixel32 pixel) {
    // Short runs one by one; longer ones by doubling the filled part with memcpy, which runs
    // at the speed of the machine's widest stores.
    constexpr std::size_t kSeed = 16;
    const std::size_t seed = std::min(count, kSeed);
    for (std::size_t i = 0; i < seed; ++i)
        first[i] = pixel;
    for (std::size_t filled = seed; filled < count;) {
        const std::size_t more = std::min(filled, count - filled);
        std::memcpy(first + filled, first, more * sizeof(TBitmap::Pixel32));
        filled += more;
    }
}

void PaintRun(TBitmap& bitmap, int y, int x1, int x2, const TBrush& brush) {
    PaintRun(bitmap, y, x1, x2, brush.Style, bitmap.NearestPixel(brush.Color));
}

void PaintRun(TBitmap& bitmap, int y, int x1, int x2, TBrushStyle style, TBitmap::Pixel32 pixel) {
    if (x1 > x2)
        return;
    TBitmap::Pixel32* row = bitmap.ScanLine(y);
    if (style == TBrushStyle::bsSolid) {
        FillPixels(row + x1, static_cast<std::size_t>(x2 - x1 + 1), pixel);
        return;
    }
    int x = x1;
    while (x <= x2 && !OnHatchLine(style, x, y))
        ++x;
    for (; x <= x2; x += 8)
        row[x] = pixel;
}

} // namespace kvarnet
