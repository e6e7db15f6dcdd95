#pragma once

#include "drawing/TColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

// Which info header a BMP file has: the Windows info header (40 bytes or longer) or the
// 12-byte OS/2 core header with its 16-bit sizes and 3-byte colour-table entries.
enum class THeaderKind : std::uint8_t { hkInfo, hkCore };

// How a picture is stored in a BMP file: what a loaded picture came as, and so what a save
// writes. Pixels in memory do not depend on it; it only limits which colours drawing puts
// into a picture (TBitmap::NearestPixel), so that what is drawn is exactly what is saved.
struct TBitmapFormat {
    // 1, 4, 8, 16, 24 or 32; 0 for a picture made by the program, which is written at 24 bits.
    int BitsPerPixel = 0;
    // The colours of a picture of 1, 4 or 8 bits per pixel, at most 2^BitsPerPixel of them.
    std::vector<TColor> ColorTable;
    // The bits of a 16- or 32-bit pixel that hold red, green and blue, each one run of set
    // bits (or 0 for a channel that is always 0).
    std::uint32_t RedMask = 0;
    std::uint32_t GreenMask = 0;
    std::uint32_t BlueMask = 0;
    // The masks are stored in the file (bit-field compression) rather than implied.
    bool BitFields = false;
    THeaderKind Header = THeaderKind::hkInfo;
    // Resolution fields of the info header, kept for the file written back.
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    // The whole file of a picture read from a run-length encoded file, written back byte for
    // byte until the picture is drawn on; null otherwise. Shared by copies of the picture.
    std::shared_ptr<const std::vector<std::uint8_t>> EncodedFile;

    friend bool operator==(const TBitmapFormat& a, const TBitmapFormat& b) {
        return a.BitsPerPixel == b.BitsPerPixel && a.ColorTable == b.ColorTable &&
               a.RedMask == b.RedMask && a.GreenMask == b.GreenMask && a.BlueMask == b.BlueMask &&
               a.BitFields == b.BitFields && a.Header == b.Header &&
               a.XPelsPerMeter == b.XPelsPerMeter && a.YPelsPerMeter == b.YPelsPerMeter &&
               (a.EncodedFile == b.EncodedFile ||
                (a.EncodedFile && b.EncodedFile && *a.EncodedFile == *b.EncodedFile));
    }
};

} // namespace kvarnet
