// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pictures the benchmarks work on beside the editor's own diagram: photo-like ones, whose
// neighbouring pixels differ a little and whose rows are all different.

#include "drawing/TBitmap.h"
#include "drawing/TColor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kvarnet::bench {

// The format of a 32-bit picture with the usual masks.
inline TBitmapFormat Rgb32Format() {
    TBitmapFormat format;
    format.BitsPerPixel = 32;
    format.RedMask = 0xFF0000;
    format.GreenMask = 0xFF00;
    format.BlueMask = 0xFF;
    return format;
}

// A picture like a photograph, of 24 or 32 bits per pixel: smooth shading in every channel
// with fine grain on top, so that neighbouring pixels differ a little and no two rows are
// alike.
inline TBitmap MakePhoto(int side, int bitsPerPixel) {
    TBitmap picture(side, side, clWhite);
    if (bitsPerPixel == 32)
        picture.SetFormat(Rgb32Format());
    std::uint32_t grain = 12345;
    for (int y = 0; y < side; ++y) {
        TBitmap::Pixel32* row = picture.ScanLine(y);
        for (int x = 0; x < side; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            const auto channel = [&](int value) {
                return static_cast<std::uint32_t>(std::clamp(value + noise, 0, 255));
            };
            const int r = 128 + static_cast<int>(100 * std::sin(x * 0.004 + y * 0.001));
            const int g = 128 + static_cast<int>(90 * std::cos(y * 0.003 - x * 0.002));
            const int b = (x + y) * 255 / (2 * side);
            row[x] = channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return picture;
}

// A photo-like 8-bit picture as a colour table and indexes: a full table of 256 colours along
// a winding path through the colour cube, neighbouring entries alike, and indexes that follow
// smooth waves with noise, so that nearly every pixel differs from the one before.
struct IndexedPhoto {
    int Side = 0;
    std::vector<TColor> ColorTable;
    // Side × Side indexes, row by row from the top.
    std::vector<std::uint8_t> Indexes;

    // The picture as an 8-bit bitmap with this table.
    TBitmap Bitmap() const {
        TBitmapFormat format;
        format.BitsPerPixel = 8;
        format.ColorTable = ColorTable;
        TBitmap picture(Side, Side);
        picture.SetFormat(format);
        for (int y = 0; y < Side; ++y) {
            TBitmap::Pixel32* row = picture.ScanLine(y);
            const std::uint8_t* indexes = Indexes.data() + static_cast<std::size_t>(y) * Side;
            for (int x = 0; x < Side; ++x)
                row[x] = TBitmap::ToPixel(ColorTable[indexes[x]]);
        }
        return picture;
    }
};

inline IndexedPhoto MakeIndexedPhoto(int side) {
    IndexedPhoto photo;
    photo.Side = side;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        const auto channel = [&](double phase, double turns) {
            return static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(phase + turns * t * 6.283));
        };
        photo.ColorTable.push_back(
            RgbColor(channel(0.3, 1.1), channel(1.9, 0.7), channel(4.1, 1.6)));
    }
    photo.Indexes.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < side; ++y) {
        std::uint8_t* indexes = photo.Indexes.data() + static_cast<std::size_t>(y) * side;
        for (int x = 0; x < side; ++x) {
            const double wave = std::sin(x * 0.0041 + std::sin(y * 0.0023) * 2.0) +
                                std::sin(y * 0.0057 - x * 0.0013) * 0.8;
            indexes[x] = static_cast<std::uint8_t>(
                std::clamp(static_cast<int>(128 + wave * 70) + noise(random), 0, 255));
        }
    }
    return photo;
}

} // namespace kvarnet::bench
