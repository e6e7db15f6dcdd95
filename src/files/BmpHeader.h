// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/BmpFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kvarnet {

// The fields of a BMP file's headers, checked, with the places of its parts in the file.
// A file is laid out as: the 14-byte file header, the info header (12 bytes for the OS/2
// core header, 40 or more for the Windows info header), the three 32-bit masks after a
// Windows header shorter than 52 bytes with bit-field compression, the colour table, and
// the pixel data.
struct BmpHeader {
    // File header.
    std::uint32_t fileSize = 0;
    std::uint32_t dataOffset = 0;
    // Info header; the core header has no fields from compression on, and reads as biRgb.
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    // Rows, always positive; topDown when the file's height is negative.
    std::int64_t height = 0;
    bool topDown = false;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = biRgb;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
    // Channel masks of 16- and 32-bit pixels: read from the file with bit-field compression,
    // the standard 5-5-5 and 8-8-8 layouts otherwise.
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;

    // Colour table: where it starts, its entries in the file and the bytes of each (3 after
    // a core header, 4 otherwise).
    std::size_t tableOffset = 0;
    std::size_t tableEntries = 0;
    std::size_t entrySize = kBmpInfoEntrySize;
    // Where the pixel data are read from and how many bytes of them.
    std::size_t pixelOffset = 0;
    std::size_t pixelBytes = 0;
    // Bytes per stored row of uncompressed pixels, padded to a multiple of 4.
    std::size_t rowBytes = 0;

    bool IsCore() const { return headerSize == kBmpCoreHeaderSize; }
    bool IsRle() const { return compression == biRle8 || compression == biRle4; }
};

// The piece of a file that opening holds in memory at a time, where the file lets it; saving
// writes pieces of kBmpSavePieceBytes (BmpEncoder.h).
inline constexpr std::size_t kBmpPieceBytes = std::size_t{64} << 10;

// Reads and checks the headers, masks and colour-table extent of a BMP file of at least one
// byte. Throws StreamReadError when the file ends inside them and InvalidBitmapError when
// they cannot make a picture; the picture's size is not checked against any limit here.
BmpHeader ParseBmpHeader(std::span<const std::uint8_t> file);

// The same for a file of `size` bytes of which only the first ones, `start`, are at hand:
// nullopt when the headers, masks or colour table reach beyond them, otherwise what
// ParseBmpHeader gives for the whole file (or the same error).
std::optional<BmpHeader> ParseBmpHeader(std::span<const std::uint8_t> start, std::uint64_t size);

} // namespace kvarnet
