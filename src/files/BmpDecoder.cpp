// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BmpDecoder.h"

#include "drawing/MaskChannel.h"
#include "files/BmpHeader.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"
#include "files/RgbRows.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kvarnet {

namespace {

using Pixel32 = TBitmap::Pixel32;

// Colour-table entries as pixels, 256 of them whatever the table's size: indexes beyond the
// table read as black.
using Palette = std::array<Pixel32, 256>;

Palette MakePalette(const std::vector<TColor>& table) {
    Palette palette;
    palette.fill(TBitmap::ToPixel(clBlack));
    for (std::size_t i = 0; i < table.size(); ++i)
        palette[i] = TBitmap::ToPixel(table[i]);
    return palette;
}

std::vector<TColor> ReadColorTable(std::span<const std::uint8_t> file, const BmpHeader& h) {
    const std::size_t count = std::min<std::size_t>(h.tableEntries, std::size_t{1} << h.bitCount);
    std::vector<TColor> table(count);
    const std::uint8_t* entry = file.data() + h.tableOffset;
    for (std::size_t i = 0; i < count; ++i, entry += h.entrySize)
        table[i] = RgbColor(entry[2], entry[1], entry[0]);
    return table;
}

// Converts one stored row of uncompressed pixels, Width() of them, to 32-bit pixels.
class RowConverter {
public:
    RowConverter(const BmpHeader& h, const Palette& palette)
        : bits_(h.bitCount), palette_(palette), red_(MaskChannel::Of(h.redMask)),
          green_(MaskChannel::Of(h.greenMask)), blue_(MaskChannel::Of(h.blueMask)),
          plain32_(h.bitCount == 32 &&
                   ChannelMasks{h.redMask, h.greenMask, h.blueMask} == kMasks888),
          unpackRgb24_(h.bitCount == 24 ? UnpackRgb24Row() : nullptr) {}

    // The largest colour index converted so far.
    unsigned MaxIndex() const { return maxIndex_; }

    // `indexes`, when not null, takes the colour-table index of each pixel of 8 bits or fewer.
    void Convert(const std::uint8_t* in, Pixel32* out, std::size_t width, std::uint8_t* indexes) {
        switch (bits_) {
        case 1:
            Indexed<1>(in, out, width, indexes);
            break;
        case 4:
            Indexed<4>(in, out, width, indexes);
            break;
        case 8: {
            if (indexes)
                std::memcpy(indexes, in, width);
            unsigned top = maxIndex_;
            for (std::size_t x = 0; x < width; ++x) {
                top = std::max<unsigned>(top, in[x]);
                out[x] = palette_[in[x]];
            }
            maxIndex_ = top;
            break;
        }
        case 24:
            unpackRgb24_(in, out, width);
            break;
        case 16:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = Masked(std::uint32_t{in[2 * x]} | std::uint32_t{in[2 * x + 1]} << 8);
            break;
        default:
            if (plain32_) {
                UnpackRgb32Row(in, out, width);
            } else {
                for (std::size_t x = 0; x < width; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, in + 4 * x, 4);
                    out[x] = Masked(v);
                }
            }
            break;
        }
    }

private:
    template <int Bits>
    void Indexed(const std::uint8_t* in, Pixel32* out, std::size_t width, std::uint8_t* indexes) {
        constexpr int perByte = 8 / Bits;
        constexpr unsigned mask = (1u << Bits) - 1;
        unsigned top = maxIndex_;
        for (std::size_t x = 0; x < width; ++x) {
            const int shift = 8 - Bits * (static_cast<int>(x % perByte) + 1);
            const unsigned index = (in[x / perByte] >> shift) & mask;
            top = std::max(top, index);
            out[x] = palette_[index];
            if (indexes)
                indexes[x] = static_cast<std::uint8_t>(index);
        }
        maxIndex_ = top;
    }

    Pixel32 Masked(std::uint32_t v) const {
        return TBitmap::kOpaque | std::uint32_t{red_.Widen(red_.Field(v))} << 16 |
               std::uint32_t{green_.Widen(green_.Field(v))} << 8 | blue_.Widen(blue_.Field(v));
    }

    unsigned bits_;
    unsigned maxIndex_ = 0;
    const Palette& palette_;
    MaskChannel red_, green_, blue_;
    bool plain32_;
    UnpackRow unpackRgb24_;
};

// Converts uncompressed pixel data, given piece by piece in the file's order, into the
// picture's rows.
class UncompressedRows {
public:
    // `indexes`, when not null, takes the colour-table indexes of rows of 8 bits or fewer,
    // Width() for each row of the picture from the top.
    UncompressedRows(const BmpHeader& h, const Palette& palette, TBitmap& picture,
                     std::uint8_t* indexes)
        : h_(h), converter_(h, palette), picture_(picture), indexes_(indexes),
          height_(static_cast<std::size_t>(h.height)) {}

    bool Done() const { return row_ == height_; }

    // Converts the whole rows at the start of `data`, as many as are still to come; returns
    // the bytes they took.
    std::size_t Convert(const std::uint8_t* data, std::size_t size) {
        const std::size_t rows = std::min(size / h_.rowBytes, height_ - row_);
        for (std::size_t i = 0; i < rows; ++i)
            ConvertRow(data + i * h_.rowBytes);
        return rows * h_.rowBytes;
    }

    // Converts the rows still to come after the pixel data ended in `tail`, less than a row:
    // what is missing reads as zero bytes. Returns the largest colour index met.
    unsigned Finish(const std::uint8_t* tail, std::size_t size) {
        if (!Done()) {
            std::vector<std::uint8_t> partial(h_.rowBytes, 0);
            std::memcpy(partial.data(), tail, size);
            ConvertRow(partial.data());
            std::fill_n(partial.begin(), size, 0);
            while (!Done())
                ConvertRow(partial.data());
        }
        return converter_.MaxIndex();
    }

private:
    void ConvertRow(const std::uint8_t* data) {
        const auto y = h_.topDown ? row_ : height_ - 1 - row_;
        const auto width = static_cast<std::size_t>(h_.width);
        converter_.Convert(data, picture_.ScanLine(static_cast<int>(y)), width,
                           indexes_ ? indexes_ + y * width : nullptr);
        ++row_;
    }

    const BmpHeader& h_;
    RowConverter converter_;
    TBitmap& picture_;
    std::uint8_t* indexes_;
    std::size_t height_;
    std::size_t row_ = 0;
};

// Run-length encoded pixels, 8 or 4 bits each. Codes come in byte pairs: a count n > 0 and a
// value give n pixels of that value (for 4 bits, its two halves in turn); 0 and 0 ends the
// row, 0 and 1 the picture, 0 and 2 then dx and dy move right and up, 0 and n >= 3 are
// followed by n values as they stand, padded to an even number of bytes. Returns the largest
// colour index met.
template <int Bits>
unsigned DecodeRle(std::span<const std::uint8_t> file, const BmpHeader& h, const Palette& palette,
                   TBitmap& picture, std::uint8_t* indexes) {
    const std::uint8_t* data = file.data() + h.pixelOffset;
    const std::size_t size = h.pixelBytes;
    const std::int64_t width = h.width;
    const std::int64_t height = h.height;
    std::int64_t x = 0;
    std::int64_t y = 0;
    Pixel32* row = picture.ScanLine(static_cast<int>(height - 1));
    // The row's colour-table indexes, kept beside the pixels.
    std::uint8_t* indexRow = indexes ? indexes + (height - 1) * width : nullptr;
    const auto put = [&](std::int64_t from, std::int64_t to, unsigned index) {
        std::fill(row + from, row + to, palette[index]);
        if (indexRow)
            std::fill(indexRow + from, indexRow + to, static_cast<std::uint8_t>(index));
    };
    // The position only moves on through the picture, so the pixels that the codes pass over
    // are filled with entry 0 as they are passed, and every pixel is written once.
    auto skipTo = [&](std::int64_t toX, std::int64_t toY) {
        for (; y < toY && y < height; ++y, x = 0) {
            if (x < width)
                put(x, width, 0);
            if (y + 1 < height) {
                row = picture.ScanLine(static_cast<int>(height - 2 - y));
                if (indexRow)
                    indexRow -= width;
            }
        }
        if (y == toY && y < height && x < width)
            put(x, std::min(toX, width), 0);
        x = toX;
        y = toY;
    };
    std::size_t i = 0;
    unsigned top = 0;
    while (i + 2 <= size) {
        const unsigned count = data[i];
        const unsigned value = data[i + 1];
        i += 2;
        if (count > 0) {
            top = std::max(top, Bits == 8 ? value : std::max(value >> 4, value & 15));
            const std::int64_t n =
                std::min<std::int64_t>(count, std::max<std::int64_t>(width - x, 0));
            if constexpr (Bits == 8) {
                if (n > 0)
                    put(x, x + n, value);
            } else {
                const unsigned pair[2] = {value >> 4, value & 15};
                for (std::int64_t k = 0; k < n; ++k)
                    put(x + k, x + k + 1, pair[k & 1]);
            }
            x += count;
        } else if (value == 0) {
            skipTo(0, y + 1);
            if (y >= height)
                break;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 2 > size)
                break;
            skipTo(x + data[i], y + data[i + 1]);
            i += 2;
            if (y >= height)
                break;
        } else {
            const std::size_t bytes = Bits == 8 ? value : (value + 1) / 2;
            const std::size_t available = std::min(bytes, size - i);
            const std::size_t pixels =
                Bits == 8 ? available : std::min<std::size_t>(value, 2 * available);
            const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(pixels),
                                                          std::max<std::int64_t>(width - x, 0));
            for (std::int64_t k = 0; k < n; ++k) {
                const unsigned index =
                    Bits == 8 ? data[i + k] : (data[i + k / 2] >> (k & 1 ? 0 : 4)) & 15;
                top = std::max(top, index);
                put(x + k, x + k + 1, index);
            }
            if (available < bytes) {
                x += static_cast<std::int64_t>(pixels);
                break;
            }
            x += value;
            i += bytes + (bytes & 1);
        }
    }
    skipTo(0, height);
    return top;
}

// A picture as its headers and colour table describe it, before its pixels are decoded.
struct Decoding {
    TBitmap picture;
    TBitmapFormat format;
    Palette palette;
    // The colour-table indexes of a picture of 8 bits or fewer, which it keeps beside its
    // pixels; empty for others.
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> indexes;
};

// Checks the picture's size against the limit, takes its format from the headers and the
// colour table in `start`, and allocates the picture.
Decoding BeginPicture(std::span<const std::uint8_t> start, const BmpHeader& h,
                      std::size_t maxPictureBytes) {
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
    if (pixels > maxPictureBytes / sizeof(Pixel32))
        throw SystemError(ENOMEM, FileDefect::PictureTooLarge);

    Decoding d;
    TBitmapFormat& format = d.format;
    auto layout = std::make_shared<BmpLayout>();
    format.BitsPerPixel = h.bitCount;
    if (h.bitCount <= 8)
        format.ColorTable = ReadColorTable(start, h);
    if (h.bitCount == 16 || h.bitCount == 32) {
        format.RedMask = h.redMask;
        format.GreenMask = h.greenMask;
        format.BlueMask = h.blueMask;
        layout->BitFields = h.compression == biBitFields;
    }
    layout->Header = h.IsCore() ? THeaderKind::hkCore : THeaderKind::hkInfo;
    layout->XPelsPerMeter = h.xPelsPerMeter;
    layout->YPelsPerMeter = h.yPelsPerMeter;
    format.File = std::move(layout);
    d.palette = MakePalette(format.ColorTable);
    d.picture.Allocate(static_cast<int>(h.width), static_cast<int>(h.height));
    if (pixels > 0)
        PreferLargePages(d.picture.ScanLine(0), pixels * sizeof(Pixel32));
    if (h.bitCount <= 8) {
        d.indexes.resize(static_cast<std::size_t>(pixels));
        PreferLargePages(d.indexes.data(), d.indexes.size());
    }
    return d;
}

// The decoded picture with its format.
TBitmap FinishPicture(Decoding& d, const BmpHeader& h, unsigned maxIndex) {
    // Indexes beyond the table show black; black entries added for them keep the picture
    // saved as it shows.
    if (h.bitCount <= 8 && maxIndex >= d.format.ColorTable.size())
        d.format.ColorTable.resize(maxIndex + 1, clBlack);
    d.picture.SetFormat(std::move(d.format));
    if (!d.indexes.empty())
        d.picture.KeepIndexes(std::move(d.indexes));
    return std::move(d.picture);
}

} // namespace

void PreferLargePages(void* begin, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    if (bytes < 2 * kLargePage)
        return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    std::uint8_t* const first = static_cast<std::uint8_t*>(begin) + (page - start % page) % page;
    std::uint8_t* const end = static_cast<std::uint8_t*>(begin) + bytes - (start + bytes) % page;
    ::madvise(first, static_cast<std::size_t>(end - first), MADV_HUGEPAGE);
#endif
}

TBitmap DecodeBmp(std::span<const std::uint8_t> file, std::size_t maxPictureBytes) {
    if (file.empty())
        return {};
    const BmpHeader h = ParseBmpHeader(file);
    Decoding d = BeginPicture(file, h, maxPictureBytes);
    if (h.IsRle())
        d.format.KeptFile = std::make_shared<const BmpKeptFile>(
            std::vector<std::uint8_t>(file.begin(), file.end()));
    unsigned maxIndex = 0;
    if (h.compression == biRle8) {
        maxIndex = DecodeRle<8>(file, h, d.palette, d.picture, d.indexes.data());
    } else if (h.compression == biRle4) {
        maxIndex = DecodeRle<4>(file, h, d.palette, d.picture, d.indexes.data());
    } else {
        UncompressedRows rows(h, d.palette, d.picture,
                              d.indexes.empty() ? nullptr : d.indexes.data());
        const std::uint8_t* data = file.data() + h.pixelOffset;
        const std::size_t used = rows.Convert(data, h.pixelBytes);
        maxIndex = rows.Finish(data + used, h.pixelBytes - used);
    }
    return FinishPicture(d, h, maxIndex);
}

TBitmap DecodeBmp(std::uint64_t fileSize, const BmpByteReader& read, std::size_t maxPictureBytes,
                  std::size_t pieceBytes) {
    if (fileSize == 0)
        return {};
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, pieceBytes));
    auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
    std::size_t filled = read(piece.get(), wanted);
    const std::span<const std::uint8_t> start(piece.get(), filled);
    // A file that fits in the piece, or ended early and turned out to.
    if (filled < pieceBytes || filled == fileSize)
        return DecodeBmp(start, maxPictureBytes);
    const std::optional<BmpHeader> header = ParseBmpHeader(start, fileSize);
    if (!header || header->IsRle()) {
        // The whole file at once where its headers or colour table reach beyond the piece
        // and where its pixels are run-length encoded.
        const auto size = static_cast<std::size_t>(fileSize);
        auto whole = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::memcpy(whole.get(), piece.get(), filled);
        piece.reset();
        const std::size_t got = read(whole.get() + filled, size - filled);
        return DecodeBmp(std::span<const std::uint8_t>(whole.get(), filled + got), maxPictureBytes);
    }

    // Uncompressed rows, as many at a time as fit in the piece, which takes one at least. The
    // pixel data at hand move to its front; bytes before the pixels not read yet are passed
    // over.
    const BmpHeader& h = *header;
    Decoding d = BeginPicture(start, h, maxPictureBytes);
    const std::uint64_t pixelEnd = std::uint64_t{h.pixelOffset} + h.pixelBytes;
    const std::size_t first = std::min(h.pixelOffset, filled);
    const auto last = static_cast<std::size_t>(std::min<std::uint64_t>(filled, pixelEnd));
    std::uint64_t unread =
        pixelEnd - std::min(pixelEnd, std::max<std::uint64_t>(h.pixelOffset, filled));
    std::size_t capacity = pieceBytes;
    if (h.rowBytes > capacity) {
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(h.rowBytes);
        std::memcpy(larger.get(), piece.get() + first, last - first);
        piece = std::move(larger);
        capacity = h.rowBytes;
    } else {
        std::memmove(piece.get(), piece.get() + first, last - first);
    }
    filled = last - first;
    for (std::size_t skip = h.pixelOffset - first; skip > 0 && unread > 0;) {
        const std::size_t got = read(piece.get(), std::min(skip, capacity));
        if (got == 0)
            unread = 0;
        skip -= got;
    }
    std::size_t at = 0;
    UncompressedRows rows(h, d.palette, d.picture, d.indexes.empty() ? nullptr : d.indexes.data());
    for (;;) {
        at += rows.Convert(piece.get() + at, filled - at);
        if (rows.Done() || unread == 0)
            break;
        // The start of a row moves to the front, the rest of the piece is read anew.
        std::memmove(piece.get(), piece.get() + at, filled - at);
        filled -= at;
        at = 0;
        const std::size_t got =
            read(piece.get() + filled,
                 static_cast<std::size_t>(std::min<std::uint64_t>(capacity - filled, unread)));
        if (got == 0)
            break;
        filled += got;
        unread -= got;
    }
    return FinishPicture(d, h, rows.Finish(piece.get() + at, filled - at));
}

} // namespace kvarnet
