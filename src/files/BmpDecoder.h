#pragma once

#include "drawing/TBitmap.h"

#include <cstddef>
#include <cstdint>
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

} // namespace kvarnet
