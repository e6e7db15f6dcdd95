// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BmpHeader.h"

#include "drawing/MaskChannel.h"
#include "drawing/TBitmapFormat.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kvarnet {

namespace {

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

bool ValidBitCount(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Whether the compression suits the bit count: run-length encoding only of its own depth,
// bit fields only of 16 and 32 bits.
bool ValidCompression(std::uint32_t compression, unsigned bits) {
    switch (compression) {
    case biRgb:
        return true;
    case biRle8:
        return bits == 8;
    case biRle4:
        return bits == 4;
    case biBitFields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

} // namespace

std::optional<BmpHeader> ParseBmpHeader(std::span<const std::uint8_t> start, std::uint64_t size) {
    const std::uint8_t* data = start.data();
    // Whether the first `bytes` of the file are at hand; a file shorter than that is cut
    // short.
    const auto have = [&](std::uint64_t bytes) {
        if (size < bytes)
            throw StreamReadError();
        return start.size() >= bytes;
    };
    if (!have(kBmpFileHeaderSize))
        return std::nullopt;
    if (data[0] != 'B' || data[1] != 'M')
        throw InvalidBitmapError(FileDefect::NotBmp);
    BmpHeader h;
    h.fileSize = U32(data + 2);
    h.dataOffset = U32(data + 10);
    if (!have(kBmpFileHeaderSize + 4))
        return std::nullopt;
    h.headerSize = U32(data + kBmpFileHeaderSize);
    if (h.headerSize != kBmpCoreHeaderSize && h.headerSize < kBmpInfoHeaderSize)
        throw InvalidBitmapError(FileDefect::HeaderSize);
    if (!have(kBmpFileHeaderSize + std::uint64_t{h.headerSize}))
        return std::nullopt;

    const std::uint8_t* info = data + kBmpFileHeaderSize;
    std::uint64_t end = kBmpFileHeaderSize + std::uint64_t{h.headerSize};
    if (h.IsCore()) {
        h.width = U16(info + 4);
        h.height = U16(info + 6);
        h.planes = U16(info + 8);
        h.bitCount = U16(info + 10);
        h.entrySize = kBmpCoreEntrySize;
    } else {
        h.width = I32(info + 4);
        const std::int32_t height = I32(info + 8);
        h.topDown = height < 0;
        h.height = h.topDown ? -std::int64_t{height} : height;
        h.planes = U16(info + 12);
        h.bitCount = U16(info + 14);
        h.compression = U32(info + 16);
        h.imageSize = U32(info + 20);
        h.xPelsPerMeter = I32(info + 24);
        h.yPelsPerMeter = I32(info + 28);
        h.colorsUsed = U32(info + 32);
        h.colorsImportant = U32(info + 36);
    }
    if (h.planes != 1)
        throw InvalidBitmapError(FileDefect::Planes);
    if (!ValidBitCount(h.bitCount))
        throw InvalidBitmapError(FileDefect::BitCount);
    if (!ValidCompression(h.compression, h.bitCount))
        throw InvalidBitmapError(FileDefect::Compression);
    if (h.width <= 0 || h.height <= 0 || h.height > std::numeric_limits<std::int32_t>::max())
        throw InvalidBitmapError(FileDefect::Size);
    // A run-length encoded picture is always stored bottom-up.
    if (h.topDown && h.IsRle())
        throw InvalidBitmapError(FileDefect::TopDownRunLength);

    if (h.compression == biBitFields) {
        const std::uint8_t* masks = info + kBmpInfoHeaderSize;
        if (h.headerSize < kBmpHeaderWithMasks) {
            if (!have(end + kBmpMasksSize))
                return std::nullopt;
            masks = data + end;
            end += kBmpMasksSize;
        }
        h.redMask = U32(masks);
        h.greenMask = U32(masks + 4);
        h.blueMask = U32(masks + 8);
        if (h.bitCount == 16 && ((h.redMask | h.greenMask | h.blueMask) >> 16) != 0)
            throw InvalidBitmapError(FileDefect::Masks);
        // Each channel one run of bits of its own, so that every colour the masks can hold
        // is written back as it reads.
        for (const std::uint32_t mask : {h.redMask, h.greenMask, h.blueMask}) {
            if (!MaskChannel::IsContiguous(mask))
                throw InvalidBitmapError(FileDefect::Masks);
        }
        if ((h.redMask & h.greenMask) != 0 || (h.redMask & h.blueMask) != 0 ||
            (h.greenMask & h.blueMask) != 0)
            throw InvalidBitmapError(FileDefect::Masks);
    } else if (h.bitCount == 16 || h.bitCount == 32) {
        const ChannelMasks& masks = h.bitCount == 16 ? kMasks555 : kMasks888;
        h.redMask = masks.Red;
        h.greenMask = masks.Green;
        h.blueMask = masks.Blue;
    }

    // The colour table of a picture with pixels of 8 bits or fewer; deeper pictures may carry
    // one for the display's benefit after an info header, which is passed over.
    h.tableOffset = static_cast<std::size_t>(end);
    if (h.bitCount <= 8)
        h.tableEntries = h.colorsUsed != 0 && !h.IsCore() ? h.colorsUsed : 1u << h.bitCount;
    else
        h.tableEntries = h.IsCore() ? 0 : h.colorsUsed;
    // Such a table is optional, and writers declare its entries without holding them: where
    // it would reach past a pixel offset that lies inside the file, it is not there.
    if (h.bitCount > 8 && h.dataOffset >= end && h.dataOffset < size &&
        h.dataOffset < end + std::uint64_t{h.tableEntries} * h.entrySize)
        h.tableEntries = 0;
    end += std::uint64_t{h.tableEntries} * h.entrySize;
    if (!have(end))
        return std::nullopt;

    // Pixels start at the file header's offset when it lies between the end of the colour
    // table and the end of the file; some writers leave a gap there. Otherwise they follow
    // the table.
    h.pixelOffset =
        h.dataOffset >= end && h.dataOffset < size ? h.dataOffset : static_cast<std::size_t>(end);
    h.rowBytes =
        static_cast<std::size_t>(BmpRowBytes(static_cast<std::uint64_t>(h.width), h.bitCount));
    // Rows times row length, saturated: only its minimum with the bytes at hand is used.
    const std::uint64_t rows = static_cast<std::uint64_t>(h.height);
    const std::uint64_t imageSize = h.imageSize != 0 ? h.imageSize
                                    : h.rowBytes > std::numeric_limits<std::uint64_t>::max() / rows
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : h.rowBytes * rows;
    h.pixelBytes = static_cast<std::size_t>(std::min(imageSize, size - h.pixelOffset));
    return h;
}

BmpHeader ParseBmpHeader(std::span<const std::uint8_t> file) {
    return *ParseBmpHeader(file, file.size());
}

} // namespace kvarnet
