// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/TBitmap.h"

#include "drawing/MaskChannel.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace kvarnet {

namespace {

// Squared distance in RGB space; the largest, 3·255² = 195075, fits an int.
int SquaredDistance(TColor a, TColor b) {
    const int r = RedOf(a) - RedOf(b);
    const int g = GreenOf(a) - GreenOf(b);
    const int bl = BlueOf(a) - BlueOf(b);
    return r * r + g * g + bl * bl;
}

// Palette formats search the colour table, and ties keep the earliest entry because the comparison
// is strict. 16- and 32-bit formats round each channel to its mask. Every other format, including
// a palette format with an empty table, returns the colour unchanged.
TColor NearestColor(const TBitmapFormat& format, TColor color) {
    if (format.BitsPerPixel <= 8 && !format.ColorTable.empty()) {
        TColor best = format.ColorTable.front();
        int bestDistance = SquaredDistance(best, color);
        for (const TColor entry : format.ColorTable) {
            const int distance = SquaredDistance(entry, color);
            if (distance < bestDistance) {
                best = entry;
                bestDistance = distance;
            }
        }
        return best;
    }
    if (format.BitsPerPixel == 16 || format.BitsPerPixel == 32) {
        // Example with a 5-bit red channel and red 200: NearestField gives (200·31 + 127) / 255 =
        // 24, and Widen(24) gives 192 | 6 = 198.
        return RgbColor(MaskChannel::Of(format.RedMask).Nearest(RedOf(color)),
                        MaskChannel::Of(format.GreenMask).Nearest(GreenOf(color)),
                        MaskChannel::Of(format.BlueMask).Nearest(BlueOf(color)));
    }
    return color;
}

// The values next to `value` that a channel can hold, below and above it; -1 where there is
// none. `value` must be one the channel holds.
void NeighbourLevels(const MaskChannel& channel, int value, int (&levels)[2]) {
    levels[0] = levels[1] = -1;
    if (channel.bits == 0)
        return;
    if (channel.bits >= 8) {
        // A channel of 8 or more bits holds every value, so its neighbours are ±1, except past 0
        // or 255.
        levels[0] = value > 0 ? value - 1 : -1;
        levels[1] = value < 255 ? value + 1 : -1;
        return;
    }
    // Because `value` is held by the channel, this gives its own field exactly. For example, 5-bit
    // 198 gives field 24, so the neighbours are Widen(23) = 189 and Widen(25) = 206.
    const std::uint32_t field = channel.NearestField(static_cast<std::uint8_t>(value));
    if (field > 0)
        levels[0] = channel.Widen(field - 1);
    if (field < channel.MaxField())
        levels[1] = channel.Widen(field + 1);
}

// The colour nearest to `color` that the format holds other than `avoided`, which is the
// nearest of all; `avoided` itself when the format holds no other colour. In a colour table
// that is the first nearest entry of another colour. With masks, one channel moves to its
// next level up or down, the move that costs least: moving more than one costs more, since
// every channel already stands at its nearest level.
TColor NearestOtherColor(const TBitmapFormat& format, TColor color, TColor avoided) {
    if (format.BitsPerPixel <= 8 && !format.ColorTable.empty()) {
        TColor best = avoided;
        int bestDistance = -1;
        // Entries equal to `avoided` are skipped. If every entry is `avoided`, `best` stays
        // `avoided`.
        for (const TColor entry : format.ColorTable) {
            if (entry == avoided)
                continue;
            const int distance = SquaredDistance(entry, color);
            if (bestDistance < 0 || distance < bestDistance) {
                best = entry;
                bestDistance = distance;
            }
        }
        return best;
    }
    // 24-bit and other formats without masks are left with `avoided` itself.
    if (format.BitsPerPixel != 16 && format.BitsPerPixel != 32)
        return avoided;
    const MaskChannel channels[3] = {MaskChannel::Of(format.RedMask),
                                     MaskChannel::Of(format.GreenMask),
                                     MaskChannel::Of(format.BlueMask)};
    const int wanted[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
    int best[3] = {RedOf(avoided), GreenOf(avoided), BlueOf(avoided)};
    // `avoided` is the nearest colour, so each of its channels already stands at the nearest level
    // for `color`.
    const int at[3] = {best[0], best[1], best[2]};
    int bestCost = -1;
    int bestChannel = -1;
    int bestLevel = 0;
    for (int c = 0; c < 3; ++c) {
        int levels[2];
        NeighbourLevels(channels[c], at[c], levels);
        for (const int level : levels) {
            if (level < 0)
                continue;
            // The cost is how much moving channel c alone to `level` adds to the squared distance.
            // Ties keep red before green before blue, and the lower level before the upper.
            const int cost = (wanted[c] - level) * (wanted[c] - level) -
                             (wanted[c] - at[c]) * (wanted[c] - at[c]);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestChannel = c;
                bestLevel = level;
            }
        }
    }
    // Reached only when every mask is empty, so no channel has a neighbour.
    if (bestChannel < 0)
        return avoided;
    best[bestChannel] = bestLevel;
    return RgbColor(static_cast<std::uint8_t>(best[0]), static_cast<std::uint8_t>(best[1]),
                    static_cast<std::uint8_t>(best[2]));
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TColor color) {
    Resize(width, height, color);
}

// Only the size, format and pixels are taken, so the copy starts without kept indexes.
TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), format_(other.format_), pixels_(other.pixels_) {
}

// The source is left 0 × 0, with no indexes and no row mark.
TBitmap::TBitmap(TBitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      format_(std::move(other.format_)), pixels_(std::move(other.pixels_)),
      indexes_(std::move(other.indexes_)), indexKnown_(std::move(other.indexKnown_)) {
    other.DropIndexes();
    other.Unmark();
}

TBitmap::~TBitmap() = default;

TPixelFormat TBitmap::PixelFormat() const {
    switch (format_.BitsPerPixel) {
    case 1:
        return TPixelFormat::pf1bit;
    case 4:
        return TPixelFormat::pf4bit;
    case 8:
        return TPixelFormat::pf8bit;
    case 16:
        // 15- and 16-bit formats share 16 bits per pixel and are told apart only by the green
        // mask.
        return format_.GreenMask == kMasks555.Green ? TPixelFormat::pf15bit : TPixelFormat::pf16bit;
    case 24:
        return TPixelFormat::pf24bit;
    case 32:
        return TPixelFormat::pf32bit;
    default:
        return TPixelFormat::pfDevice;
    }
}

// The cached nearest pixel and the indexes both depend on the format, so both are dropped.
void TBitmap::SetFormat(TBitmapFormat format) {
    format_ = std::move(format);
    nearestValid_ = false;
    DropIndexes();
}

void TBitmap::KeepIndexes(std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> indexes) {
    indexes_ = std::move(indexes);
    // Every row counts as having known indexes.
    indexKnown_.assign(static_cast<std::size_t>(height_), true);
}

// The pixels no longer match the kept indexes, file or row mark, so all three go.
void TBitmap::Replaced() {
    DropIndexes();
    format_.KeptFile.reset();
    Unmark();
}

void TBitmap::DropIndexes() {
    // Swapping with empty vectors frees their memory, which clear would keep.
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>().swap(indexes_);
    std::vector<bool>().swap(indexKnown_);
}

TBitmap::Pixel32 TBitmap::NearestPixel(TColor color) const {
    // These formats hold every colour, so no search is needed.
    if (format_.BitsPerPixel == 0 || format_.BitsPerPixel == 24)
        return ToPixel(color);
    // One colour is cached, so repeated calls with the same brush colour skip the search.
    if (!nearestValid_ || nearestColor_ != color) {
        nearestColor_ = color;
        nearestPixel_ = ToPixel(NearestColor(format_, color));
        nearestValid_ = true;
    }
    return nearestPixel_;
}

TBitmap::Pixel32 TBitmap::NearestPixelAvoiding(TColor color, TColor avoided) const {
    const Pixel32 pixel = NearestPixel(color);
    // Another colour is sought only when `color` differs from `avoided` but lands on the same
    // pixel.
    if (color == avoided || pixel != ToPixel(avoided))
        return pixel;
    return ToPixel(NearestOtherColor(format_, color, avoided));
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this)
        return;
    width_ = other.width_;
    height_ = other.height_;
    // SetFormat also drops this bitmap's indexes and cached pixel.
    SetFormat(other.format_);
    pixels_ = other.pixels_;
    Unmark();
    if (OnChange)
        OnChange();
}

void TBitmap::Assign(TBitmap&& other) {
    if (&other == this)
        return;
    width_ = other.width_;
    height_ = other.height_;
    SetFormat(std::move(other.format_));
    pixels_ = std::move(other.pixels_);
    // This must follow SetFormat, which would otherwise drop the indexes just taken from `other`.
    indexes_ = std::move(other.indexes_);
    indexKnown_ = std::move(other.indexKnown_);
    // `other` is left as an empty 0 × 0 bitmap.
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.DropIndexes();
    Unmark();
    other.Unmark();
    if (OnChange)
        OnChange();
}

void TBitmap::Resize(int width, int height, TColor color) {
    // Negative sizes become 0, and a zero side makes both sides 0. For example, Resize(-3, 10)
    // gives 0 × 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0)
        width = height = 0;
    Replaced();
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                   ToPixel(color));
    width_ = width;
    height_ = height;
    Changed();
}

// Unlike Resize, this sets no colour and calls no Changed.
void TBitmap::Allocate(int width, int height) {
    if (width == 0 || height == 0)
        width = height = 0;
    Replaced();
    // Clearing first means resize builds every element anew instead of keeping old pixels.
    pixels_.clear();
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    width_ = width;
    height_ = height;
}

TBitmap::RowMark TBitmap::MarkRows() const {
    // Marks are unique over all bitmaps, so that no other bitmap's mark is ever taken for
    // this one's.
    static std::atomic<RowMark> lastMark{0};
    // Adding 1 to the fetched value makes the first mark 1, and each call returns a new one. The
    // written span starts empty under each new mark.
    rowMark_ = lastMark.fetch_add(1, std::memory_order_relaxed) + 1;
    written_ = RowSpan{};
    return rowMark_;
}

TCanvas& TBitmap::Canvas() {
    // The canvas is made on first use and kept for the bitmap's life.
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    // Rows are compared through ScanLine one at a time. Formats are not compared, and two 0 × 0
    // bitmaps count as equal.
    const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * sizeof(TBitmap::Pixel32);
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace kvarnet
