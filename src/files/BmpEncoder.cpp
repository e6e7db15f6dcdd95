// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BmpEncoder.h"

#include "drawing/MaskChannel.h"
#include "files/BmpHeader.h"
#include "files/BmpLayout.h"
#include "files/ColorIndexMap.h"
#include "files/FileErrors.h"
#include "files/RgbRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace kvarnet {

namespace {

using Pixel32 = TBitmap::Pixel32;

// Writes header fields at a position that moves on with each write. Nothing is checked, so the
// caller's buffer must have room for everything written.
class Writer {
public:
    explicit Writer(std::uint8_t* at) : at_(at) {}
    // The low byte goes first and only the low 16 bits of `v` count: 0x1234 gives 0x34, then 0x12.
    void U16(std::uint32_t v) {
        at_[0] = static_cast<std::uint8_t>(v);
        at_[1] = static_cast<std::uint8_t>(v >> 8);
        at_ += 2;
    }
    // Low half first, so the four bytes come out in little-endian order.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // A colour-table entry stored blue, green, red. `reserved` adds the fourth zero byte that
    // info-header tables have and core tables lack.
    void Color(TColor color, bool reserved) {
        *at_++ = BlueOf(color);
        *at_++ = GreenOf(color);
        *at_++ = RedOf(color);
        if (reserved)
            *at_++ = 0;
    }
    std::uint8_t* At() const { return at_; }

private:
    std::uint8_t* at_;
};

} // namespace

// Writes the rows of a picture one at a time in its layout, bottom row first.
class BmpEncoding::RowWriter {
public:
    // Prepares only what Write needs for this depth: an index map for 8 bits or fewer, a packing
    // function for 24, and mask channels for the rest. The members for the other depths keep their
    // defaults.
    RowWriter(const TBitmap& picture, const Layout& layout)
        : picture_(picture), bits_(layout.bits), rowBytes_(layout.rowBytes),
          width_(static_cast<std::size_t>(picture.Width())) {
        if (bits_ <= 8) {
            indexes_ = std::make_unique<ColorIndexMap>(picture);
        } else if (bits_ == 24) {
            packRgb24_ = PackRgb24Row();
        } else {
            const TBitmapFormat& format = picture.Format();
            red_ = MaskChannel::Of(format.RedMask);
            green_ = MaskChannel::Of(format.GreenMask);
            blue_ = MaskChannel::Of(format.BlueMask);
            plain32_ = bits_ == 32 && format.Masks() == kMasks888;
        }
    }

    // Writes the row `row` places from the bottom, padding included, at `out`.
    void Write(std::size_t row, std::uint8_t* out) {
        const int y = picture_.Height() - 1 - static_cast<int>(row);
        const Pixel32* in = picture_.ScanLine(y);
        if (bits_ <= 8)
            Indexed(in, picture_.KnownIndexes(y), out);
        else if (bits_ == 24)
            Rgb24(in, out);
        else
            Masked(in, out);
    }

private:
    // `known`, when not null, holds the row's indexes as the picture keeps them.
    void Indexed(const Pixel32* in, const std::uint8_t* known, std::uint8_t* out) {
        // At 8 bits there is one byte per pixel. The bytes are copied from the kept indexes or
        // mapped from the pixels, then the padding up to rowBytes_ is zeroed.
        if (bits_ == 8) {
            if (known)
                std::memcpy(out, known, width_);
            else
                indexes_->MapRow(in, out, width_);
            std::memset(out + width_, 0, rowBytes_ - width_);
            return;
        }
        const std::size_t perByte = 8 / static_cast<std::size_t>(bits_);
        // Cleared first because the indexes are ORed into bytes that several pixels share.
        std::memset(out, 0, rowBytes_);
        for (std::size_t x = 0; x < width_; ++x) {
            // Pixels fill each byte from its high bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0. At 1 bit, x = 0 shifts by 7.
            const int shift = 8 - bits_ * static_cast<int>(x % perByte + 1);
            const std::uint8_t index = known ? known[x] : (*indexes_)[in[x]];
            out[x / perByte] |= static_cast<std::uint8_t>(index << shift);
        }
    }

    void Rgb24(const Pixel32* in, std::uint8_t* out) const {
        packRgb24_(in, out, width_);
        std::memset(out + 3 * width_, 0, rowBytes_ - 3 * width_);
    }

    void Masked(const Pixel32* in, std::uint8_t* out) const {
        if (plain32_) {
            PackRgb32Row(in, out, width_);
            return;
        }
        // Each 8-bit channel is narrowed into its mask's field and ORed. At 16 bits the low byte
        // is written first; at 32 the value is copied in machine order.
        for (std::size_t x = 0; x < width_; ++x) {
            const Pixel32 p = in[x];
            const std::uint32_t v = red_.Narrow((p >> 16) & 0xFF) | green_.Narrow((p >> 8) & 0xFF) |
                                    blue_.Narrow(p & 0xFF);
            if (bits_ == 16) {
                out[2 * x] = static_cast<std::uint8_t>(v);
                out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                std::memcpy(out + 4 * x, &v, 4);
            }
        }
        // At 16 bits and width 3, six bytes are used and the rest of rowBytes_ is zeroed.
        const std::size_t used = width_ * static_cast<std::size_t>(bits_ / 8);
        std::memset(out + used, 0, rowBytes_ - used);
    }

    const TBitmap& picture_;
    int bits_;
    std::size_t rowBytes_;
    std::size_t width_;
    std::unique_ptr<ColorIndexMap> indexes_;
    PackRow packRgb24_ = nullptr;
    MaskChannel red_, green_, blue_;
    bool plain32_ = false;
};

BmpEncoding::BmpEncoding(const TBitmap& picture, std::size_t pieceBytes)
    : picture_(picture), kept_(KeptFileOf(picture.Format())) {
    // A picture that keeps its file bytes, or an empty one, gets no layout. Size, WriteTo and
    // Bytes test for both cases before using layout_.
    if (kept_ || picture.Empty())
        return;
    const TBitmapFormat& format = picture.Format();
    layout_ = std::make_unique<Layout>();
    Layout& l = *layout_;
    l.bits = format.BitsPerPixel;
    // An indexed format with no colour table has nothing to index into, so it is written at 24
    // bits.
    if (l.bits <= 8 && format.ColorTable.empty())
        l.bits = 24;
    const std::size_t width = static_cast<std::size_t>(picture.Width());
    const std::size_t height = static_cast<std::size_t>(picture.Height());
    const BmpLayout& file = LayoutOf(format);
    // The core header is used only when the layout asks for it and both sizes fit its 16-bit
    // fields; otherwise the info header is written.
    l.core = file.Header == THeaderKind::hkCore && width <= 0xFFFF && height <= 0xFFFF;
    l.bitFields = file.BitFields && (l.bits == 16 || l.bits == 32);
    l.headerSize = l.core ? kBmpCoreHeaderSize : kBmpInfoHeaderSize;
    l.entries = l.bits <= 8 ? format.ColorTable.size() : 0;
    l.entrySize = l.core ? kBmpCoreEntrySize : kBmpInfoEntrySize;
    l.rowBytes = BmpRowBytes(width, static_cast<unsigned>(l.bits));
    l.dataOffset = kBmpFileHeaderSize + l.headerSize + (l.bitFields ? kBmpMasksSize : 0) +
                   l.entries * l.entrySize;
    l.imageSize = l.rowBytes * height;
    // The file size must fit the 32-bit field that WriteHeaders writes. Comparing against the
    // maximum less dataOffset keeps the sum itself from overflowing.
    if (l.imageSize > std::numeric_limits<std::uint32_t>::max() - l.dataOffset)
        throw StreamWriteError();
    rows_ = std::make_unique<RowWriter>(picture, l);
    // The piece holds at least the headers and one row, so WriteTo can always put the headers and
    // any single row in it. A `pieceBytes` of 0 gives just that minimum.
    pieceBytes_ = std::max({pieceBytes, l.dataOffset, l.rowBytes});
    piece_ = std::make_unique_for_overwrite<std::uint8_t[]>(pieceBytes_);
}

BmpEncoding::~BmpEncoding() = default;

std::uint64_t BmpEncoding::Size() const {
    if (kept_)
        return kept_->size();
    return layout_ ? layout_->dataOffset + layout_->imageSize : 0;
}

void BmpEncoding::WriteHeaders(std::uint8_t* out) const {
    const Layout& l = *layout_;
    const TBitmapFormat& format = picture_.Format();
    const BmpLayout& file = LayoutOf(format);
    const auto width = static_cast<std::uint32_t>(picture_.Width());
    const auto height = static_cast<std::uint32_t>(picture_.Height());
    const auto bits = static_cast<std::uint32_t>(l.bits);
    Writer w(out);
    // Written low byte first, the two bytes read "BM".
    w.U16('B' | 'M' << 8);
    w.U32(static_cast<std::uint32_t>(l.dataOffset + l.imageSize));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(l.dataOffset));
    w.U32(static_cast<std::uint32_t>(l.headerSize));
    if (l.core) {
        w.U16(width);
        w.U16(height);
        w.U16(1);
        w.U16(bits);
    } else {
        w.U32(width);
        w.U32(height);
        w.U16(1);
        w.U16(bits);
        // Masks follow the header only for bit fields; otherwise the pixels are plain RGB.
        w.U32(l.bitFields ? biBitFields : biRgb);
        w.U32(static_cast<std::uint32_t>(l.imageSize));
        w.U32(static_cast<std::uint32_t>(file.XPelsPerMeter));
        w.U32(static_cast<std::uint32_t>(file.YPelsPerMeter));
        // A full table is announced as 0 entries, the usual way.
        w.U32(l.entries == (std::size_t{1} << l.bits) ? 0 : static_cast<std::uint32_t>(l.entries));
        w.U32(0);
    }
    if (l.bitFields) {
        w.U32(format.RedMask);
        w.U32(format.GreenMask);
        w.U32(format.BlueMask);
    }
    // The table follows the masks and is indexed by the bytes that RowWriter writes.
    for (std::size_t i = 0; i < l.entries; ++i)
        w.Color(format.ColorTable[i], !l.core);
}

bool BmpEncoding::WriteTo(const ByteWriter& write) const {
    if (kept_)
        return write(kept_->data(), kept_->size());
    if (!layout_)
        return true;
    const Layout& l = *layout_;
    const auto height = static_cast<std::size_t>(picture_.Height());
    // The headers fill the front of the piece. Rows are appended after them until the next row
    // would not fit, and then the piece is passed on and refilled from its start.
    WriteHeaders(piece_.get());
    std::size_t filled = l.dataOffset;
    for (std::size_t row = 0; row < height; ++row) {
        if (filled + l.rowBytes > pieceBytes_) {
            // Stops at the first failed write and reports it.
            if (!write(piece_.get(), filled))
                return false;
            filled = 0;
        }
        rows_->Write(row, piece_.get() + filled);
        filled += l.rowBytes;
    }
    // Passes on what is left, which is at least the headers when there are no rows.
    return write(piece_.get(), filled);
}

ByteBuffer BmpEncoding::Bytes() const {
    if (kept_)
        return ByteBuffer(kept_->begin(), kept_->end());
    if (!layout_)
        return {};
    // The whole file is built in one buffer of Size() bytes, with rows written directly in place,
    // so the piece is not used.
    ByteBuffer file(static_cast<std::size_t>(Size()));
    WriteHeaders(file.data());
    std::uint8_t* out = file.data() + layout_->dataOffset;
    for (std::size_t row = 0; row < static_cast<std::size_t>(picture_.Height());
         ++row, out += layout_->rowBytes)
        rows_->Write(row, out);
    return file;
}

ByteBuffer EncodeBmp(const TBitmap& picture) {
    // Passes 0 as the piece size, since Bytes never uses the piece.
    return BmpEncoding(picture, 0).Bytes();
}

} // namespace kvarnet
