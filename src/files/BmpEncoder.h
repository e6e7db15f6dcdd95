#pragma once

#include "drawing/DefaultInitAllocator.h"
#include "drawing/TBitmap.h"

#include <cstdint>
#include <vector>

namespace kvarnet {

// The bytes of a file; new elements are left for the writer to fill.
using ByteBuffer = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// Encodes a picture as a BMP file at its own depth: the 14-byte file header, the 40-byte
// info header, the masks of a bit-field picture, the colour table of a picture of 8 bits or
// fewer, and the pixel rows bottom-up, uncompressed, padded to 4 bytes. A picture made by the
// program is written at 24 bits; one read with the OS/2 core header gets that header again,
// with 3-byte table entries; one read from a run-length encoded file and not drawn on since
// is its file byte for byte. An empty picture gives an empty file. A pixel missing from the
// colour table is written as the nearest entry.
ByteBuffer EncodeBmp(const TBitmap& picture);

} // namespace kvarnet
