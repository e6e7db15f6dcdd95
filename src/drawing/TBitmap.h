// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DefaultInitAllocator.h"
#include "drawing/TBitmapFormat.h"
#include "drawing/TColor.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace kvarnet {

class TCanvas;

// How the picture was (or will be) stored in a file, in short; TBitmapFormat has the whole
// of it. Pixels in memory are always held as 32-bit values, so every 24-bit colour survives
// drawing exactly. pfDevice is the display's own format, which new bitmaps take.
enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// A raster of width × height pixels, (0, 0) at the top-left corner. Each bitmap object owns
// its canvas, made on first use; copying a bitmap copies its pixels and format but gives
// the copy a fresh canvas.
class TBitmap {
public:
    // One pixel in memory: 0xFFRRGGBB, the layout of a 32-bit RGB display image.
    using Pixel32 = std::uint32_t;
    // The alpha bits of a pixel, all set: every pixel of a picture is opaque.
    static constexpr Pixel32 kOpaque = 0xFF000000u;

    static constexpr Pixel32 ToPixel(TColor color) {
        return kOpaque | (Pixel32{RedOf(color)} << 16) | (Pixel32{GreenOf(color)} << 8) |
               BlueOf(color);
    }
    static constexpr TColor ToColor(Pixel32 pixel) {
        return RgbColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    TBitmap();
    // A width × height bitmap with every pixel of the given colour. Sizes below 0 count as 0.
    TBitmap(int width, int height, TColor color = clWhite);
    TBitmap(const TBitmap& other);
    // Takes the other's size, pixels and format, leaving it empty; the new bitmap gets a fresh
    // canvas, as a copy does.
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    TPixelFormat PixelFormat() const;
    const TBitmapFormat& Format() const { return format_; }
    void SetFormat(TBitmapFormat format);
    // The pixel that drawing `color` puts on this bitmap: the colour itself, or where the
    // format holds fewer colours, the nearest one it holds (the first such entry of a colour
    // table; each channel rounded to the nearest value of its mask).
    Pixel32 NearestPixel(TColor color) const;
    // The pixel that drawing `color` puts on this bitmap where it must not take the colour
    // `avoided` (a fill never paints its own border colour): NearestPixel(color), unless that is
    // `avoided` while `color` is not; then the nearest colour the format holds other than
    // `avoided`, or `avoided` itself when the format holds no other colour.
    Pixel32 NearestPixelAvoiding(TColor color, TColor avoided) const;

    // Replaces size, pixels and format with those of another bitmap; this object and its
    // canvas, with the canvas state, stay in place.
    void Assign(const TBitmap& other);
    void Assign(TBitmap&& other);
    // Gives the bitmap a new size with every pixel of the given colour; canvas kept.
    void Resize(int width, int height, TColor color = clWhite);
    // Gives the bitmap a new size whose pixels the caller then writes, every one of them:
    // they start undefined. Sizes must not be negative. Does not report a change.
    void Allocate(int width, int height);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Pixel access; (x, y) must lie inside the bitmap.
    TColor Pixel(int x, int y) const { return ToColor(pixels_[Index(x, y)]); }
    void SetPixel(int x, int y, TColor color) { ScanLine(y)[x] = ToPixel(color); }

    // Row y, Width() pixels long; y must lie inside the bitmap. Taking the writable row draws
    // on it (DrawnOn).
    Pixel32* ScanLine(int y) {
        DrawnOn(y, y);
        return pixels_.data() + Index(0, y);
    }
    const Pixel32* ScanLine(int y) const { return pixels_.data() + Index(0, y); }
    // Rows first to last, one after the other from row first on, for writing; taking them
    // draws on them, as ScanLine does. first <= last, both inside the bitmap.
    Pixel32* ScanLines(int first, int last) {
        DrawnOn(first, last);
        return pixels_.data() + Index(0, first);
    }

    // Which rows have been drawn on since a moment, so that a reader who keeps its own copy
    // of the pixels need compare only those. MarkRows starts a new count and returns its mark.
    // RowsWrittenSince(mark) gives the first and last row taken for writing since then, as by
    // ScanLine (first > last for none), or nothing when the count of that mark is over: the
    // bitmap was marked again since, or given other pixels as a whole (a new size, a copy or
    // move into it, Assign). No mark is 0, so 0 stands for none. Pointers to rows taken for
    // writing before the mark must not be written through after it.
    struct RowSpan {
        int first = std::numeric_limits<int>::max();
        int last = -1;
    };
    using RowMark = std::uint64_t;
    RowMark MarkRows() const;
    std::optional<RowSpan> RowsWrittenSince(RowMark mark) const {
        if (mark == 0 || mark != rowMark_)
            return std::nullopt;
        return written_;
    }

    // The colour-table indexes of the pixels, one byte each, that a picture read from a file of
    // 8 bits or fewer keeps beside them, so that saving need not look each pixel up in the table:
    // those of row y, Width() of them, or null once the row has been written since (and for every
    // row of a picture that keeps none).
    const std::uint8_t* KnownIndexes(int y) const {
        return indexKnown_.empty() || !indexKnown_[static_cast<std::size_t>(y)]
                   ? nullptr
                   : indexes_.data() + Index(0, y);
    }
    // Keeps `indexes`, Width() × Height() of them row by row, as the colour-table indexes of
    // the pixels as they are now. A new size or format, or a copy, keeps none.
    void KeepIndexes(std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> indexes);

    TCanvas& Canvas();

    // Called after every change of pixels or size; the display uses it to repaint.
    std::function<void()> OnChange;
    // Tells the display that pixels or the size changed. Drawing itself needs no report:
    // every pixel is written through ScanLine or ScanLines.
    void Changed() {
        if (OnChange)
            OnChange();
    }

private:
    // Rows first to last are drawn on, whether or not a pixel ends up other than it was: their
    // kept colour-table indexes are forgotten, they count as written since the last mark, and
    // the picture is no longer the file it was read from. The one place where writing a pixel
    // counts.
    void DrawnOn(int first, int last) {
        if (!indexKnown_.empty())
            std::fill(indexKnown_.begin() + first, indexKnown_.begin() + last + 1, false);
        written_.first = std::min(written_.first, first);
        written_.last = std::max(written_.last, last);
        if (format_.KeptFile)
            format_.KeptFile.reset();
    }
    // Ends the count of the last mark: the pixels were replaced as a whole.
    void Unmark() { rowMark_ = 0; }
    // The pixels are to be replaced as a whole, in the format kept: no kept indexes, no kept
    // file, no count of rows written.
    void Replaced();
    void DropIndexes();

    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    TBitmapFormat format_;
    std::vector<Pixel32, DefaultInitAllocator<Pixel32>> pixels_;
    // Kept colour-table indexes (KnownIndexes) and, for each row, whether its are still known;
    // both empty when none are kept.
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> indexes_;
    std::vector<bool> indexKnown_;
    // The count of rows written since the last mark; rowMark_ is 0 while none runs.
    mutable RowMark rowMark_ = 0;
    mutable RowSpan written_;
    // The last colour NearestPixel looked up, and its pixel.
    mutable TColor nearestColor_ = 0;
    mutable Pixel32 nearestPixel_ = 0;
    mutable bool nearestValid_ = false;
    std::unique_ptr<TCanvas> canvas_;
};

// Whether two bitmaps have the same size and the same pixels, whatever their formats.
bool SamePixels(const TBitmap& a, const TBitmap& b);

} // namespace kvarnet
