// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kvarnet {

// A BMP file stores its fields and pixels least significant byte first. The reader and the
// writer move them between the file's bytes and integers with memcpy and byte shuffles, which
// keep that order only on a processor that stores integers the same way.
static_assert(std::endian::native == std::endian::little,
              "the BMP reader and writer take the processor's byte order for the file's");

// Facts of the BMP format that the reader and the writer share; the standard masks of 16- and
// 32-bit pixels are the picture format's (kMasks555 and kMasks888 in drawing/TBitmapFormat.h).

// Compression values of the info header that the reader knows.
enum BmpCompression : std::uint32_t {
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitFields = 3,
};

// The file header: "BM", the file's size, two reserved 16-bit fields, the pixels' offset.
inline constexpr std::size_t kBmpFileHeaderSize = 14;
// The OS/2 core header, with 16-bit sizes and no fields from compression on.
inline constexpr std::uint32_t kBmpCoreHeaderSize = 12;
// The Windows info header; longer versions begin with the same fields.
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;
// Windows info headers from this size on hold the masks themselves (V2 and later).
inline constexpr std::uint32_t kBmpHeaderWithMasks = 52;
// The red, green and blue masks, 32 bits each.
inline constexpr std::size_t kBmpMasksSize = 12;
// A colour-table entry: blue, green, red, and after a Windows header a reserved byte.
inline constexpr std::size_t kBmpCoreEntrySize = 3;
inline constexpr std::size_t kBmpInfoEntrySize = 4;

// Bytes of one stored row of `width` pixels of `bitCount` bits, padded to a multiple of 4.
constexpr std::uint64_t BmpRowBytes(std::uint64_t width, unsigned bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

} // namespace kvarnet
