// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

// What a file format keeps of the file a picture was read from, beyond pixels and colours,
// to write the picture back in kind. Opaque here: each format derives its own.
class FileFacts {
public:
    FileFacts() = default;
    FileFacts(const FileFacts&) = delete;
    FileFacts& operator=(const FileFacts&) = delete;
    virtual ~FileFacts() = default;

    // Whether these facts would write the same file as `other`; null stands for a picture
    // made by the program, which has none.
    virtual bool Same(const FileFacts* other) const = 0;
};

// The bits of a 16- or 32-bit pixel that hold red, green and blue.
struct ChannelMasks {
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;

    friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

// The standard layouts: 16-bit pixels of 5 bits a channel, 32-bit pixels of 8.
inline constexpr ChannelMasks kMasks555{0x7C00, 0x03E0, 0x001F};
inline constexpr ChannelMasks kMasks888{0xFF0000, 0x00FF00, 0x0000FF};

// How a picture is stored in a file: what a loaded picture came as, and so what a save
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
    ChannelMasks Masks() const { return {RedMask, GreenMask, BlueMask}; }
    // The facts of the file the picture was read from, kept for the file written back; null
    // for a picture made by the program. Shared by copies of the picture.
    std::shared_ptr<const FileFacts> File;
    // The file itself where it is written back byte for byte until the picture is drawn on
    // (the bitmap drops it as soon as a pixel is written); null otherwise. Shared by copies of
    // the picture.
    std::shared_ptr<const FileFacts> KeptFile;

    friend bool operator==(const TBitmapFormat& a, const TBitmapFormat& b) {
        return a.BitsPerPixel == b.BitsPerPixel && a.ColorTable == b.ColorTable &&
               a.RedMask == b.RedMask && a.GreenMask == b.GreenMask && a.BlueMask == b.BlueMask &&
               SameFacts(a.File.get(), b.File.get()) &&
               SameFacts(a.KeptFile.get(), b.KeptFile.get());
    }

private:
    static bool SameFacts(const FileFacts* a, const FileFacts* b) {
        if (a == b)
            return true;
        return a != nullptr ? a->Same(b) : b->Same(a);
    }
};

} // namespace kvarnet
