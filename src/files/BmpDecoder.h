// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"
#include "files/BmpHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace kvarnet {

// The most memory a picture's pixels may take: 256 MiB, 67 108 864 pixels, a picture of
// 8192 × 8192. A file of a larger picture is refused with the system's out-of-memory error
// before anything is allocated.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{1} << 28;

// Decodes a whole BMP file into a new picture with the file's size and pixel format. An empty
// file gives an empty 0 × 0 picture. Pixels the file does not hold (pixel data cut short,
// parts of a run-length encoded picture its codes skip) take colour-table entry 0; colour
// indexes beyond the table give black, and the format's table gets black entries up to the
// largest index met, so the picture is saved as it shows; run-length codes that reach past
// the right edge are cut there, and decoding stops at codes that leave the picture.
// Throws the messages of FileErrors.h; `maxPictureBytes` is the limit on the picture's pixels.
TBitmap DecodeBmp(std::span<const std::uint8_t> file,
                  std::size_t maxPictureBytes = kMaxPictureBytes);

// Gives the next bytes of a file in order: fills `into` with up to `size` of them and returns
// how many it gave, fewer only at the end of the file.
using BmpByteReader = std::function<std::size_t(std::uint8_t* into, std::size_t size)>;

// Decodes the BMP file of `fileSize` bytes that `read` gives, as DecodeBmp decodes all of
// it, holding no more of it than a piece of `pieceBytes` at a time where its pixels are
// uncompressed and its headers and colour table fit in the piece: the rows are decoded as
// they come, a piece at a time (one row at least). Other files are read whole first. A file
// that ends before `fileSize` decodes as far as it goes, its missing pixel rows as DecodeBmp
// has them.
TBitmap DecodeBmp(std::uint64_t fileSize, const BmpByteReader& read,
                  std::size_t maxPictureBytes = kMaxPictureBytes,
                  std::size_t pieceBytes = kBmpPieceBytes);

// Asks the system to back the new memory at `begin`, which is about to be written all of, with
// large pages where it can: a large picture's memory then comes in one fault per 2 MiB
// instead of one per 4 KiB page (bmp_bench's BM_Open measures what that saves, most of all on
// a virtual machine, where every fault costs a trip to the host). Only the whole pages inside
// the buffer are asked for, and a small buffer is left alone.
void PreferLargePages(void* begin, std::size_t bytes);

} // namespace kvarnet
