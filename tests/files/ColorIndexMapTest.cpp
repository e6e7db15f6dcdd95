// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Every way this processor has of mapping a row of pixels to colour-table indexes, against the
// rule itself: the first entry of the colour NearestPixel gives, whatever the alpha bits. Rows
// of every length up to past the widest vector step, with a guard after the row that no way
// may write into, since the encoder maps straight into the file's piece.

#include "files/ColorIndexMap.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kvarnet {
namespace {

using Pixel32 = TBitmap::Pixel32;

struct MapCase {
    const char* name;
    std::vector<TColor> table;
    // The pixels of a row of `count`, drawn from `random`.
    std::function<std::vector<Pixel32>(std::size_t count, std::mt19937& random)> row;
};

void PrintTo(const MapCase& c, std::ostream* out) {
    *out << c.name;
}

// The expected index: the first entry of the nearest colour the table holds.
std::uint8_t Expected(const TBitmap& picture, Pixel32 pixel) {
    const Pixel32 nearest = picture.NearestPixel(TBitmap::ToColor(pixel));
    const std::vector<TColor>& table = picture.Format().ColorTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (TBitmap::ToPixel(table[i]) == nearest)
            return static_cast<std::uint8_t>(i);
    ADD_FAILURE() << "no entry for the nearest colour";
    return 0;
}

std::vector<TColor> RandomTable(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<TColor> table;
    for (std::size_t i = 0; i < size; ++i)
        table.push_back(static_cast<TColor>(random() & 0xFFFFFF));
    return table;
}

// `pixel` with random alpha bits, which play no part.
Pixel32 AnyAlpha(Pixel32 pixel, std::mt19937& random) {
    return (pixel & 0xFFFFFF) | (random() & 0xFF000000u);
}

// Runs of 1 to 20 equal pixels, long enough to cover a vector step and to start inside one,
// each of a colour picked from `colours` with alpha bits of its own.
std::vector<Pixel32> Runs(const std::vector<Pixel32>& colours, std::size_t count,
                          std::mt19937& random) {
    std::vector<Pixel32> row;
    while (row.size() < count) {
        const Pixel32 pixel = AnyAlpha(colours[random() % colours.size()], random);
        for (std::size_t n = 1 + random() % 20; n > 0 && row.size() < count; --n)
            row.push_back(pixel);
    }
    return row;
}

std::vector<Pixel32> PixelsOf(const std::vector<TColor>& colours) {
    std::vector<Pixel32> pixels(colours.size());
    std::transform(colours.begin(), colours.end(), pixels.begin(), TBitmap::ToPixel);
    return pixels;
}

const MapCase kCases[] = {
    // Colours scattered through the cube, so that many share a home slot.
    {"FullTableEveryEntry", RandomTable(256, 5),
     [](std::size_t count, std::mt19937& random) {
         const std::vector<TColor> table = RandomTable(256, 5);
         std::vector<Pixel32> row;
         for (std::size_t x = 0; x < count; ++x)
             row.push_back(AnyAlpha(TBitmap::ToPixel(table[random() % 256]), random));
         return row;
     }},
    {"ColourHeldTwiceTakesItsFirstEntry",
     {clBlue, clRed, clBlue, clRed, clWhite},
     [](std::size_t count, std::mt19937& random) {
         return Runs(PixelsOf({clBlue, clRed, clWhite}), count, random);
     }},
    // Black and white are what slots without a colour hold.
    {"BlackMissingFromTheTable",
     {clWhite, RgbColor(0x10, 0x10, 0x10), RgbColor(0x80, 0x80, 0x80)},
     [](std::size_t count, std::mt19937& random) {
         return Runs({0, TBitmap::ToPixel(clWhite)}, count, random);
     }},
    {"WhiteMissingFromTheTable",
     {clBlack, RgbColor(0xEE, 0xEE, 0xEE), clRed},
     [](std::size_t count, std::mt19937& random) {
         return Runs(PixelsOf({clWhite, clBlack}), count, random);
     }},
    {"RunsOfTableAndOtherColours",
     {clBlack, clWhite, clRed, clGreen, clBlue},
     [](std::size_t count, std::mt19937& random) {
         return Runs(PixelsOf({clBlack, clRed, RgbColor(0xF0, 0x20, 0x10),
                               RgbColor(0x10, 0x10, 0xE0), RgbColor(0x7F, 0x7F, 0x7F)}),
                     count, random);
     }},
    // More colours outside the table than the map keeps.
    {"EveryPixelAnotherColour", RandomTable(16, 9),
     [](std::size_t count, std::mt19937& random) {
         std::vector<Pixel32> row;
         for (std::size_t x = 0; x < count; ++x)
             row.push_back(static_cast<Pixel32>(random()));
         return row;
     }},
};

class ColorIndexMapTest : public ::testing::TestWithParam<MapCase> {
protected:
    TBitmap Picture() const {
        TBitmapFormat format;
        format.BitsPerPixel = 8;
        format.ColorTable = GetParam().table;
        TBitmap picture(1, 1);
        picture.SetFormat(format);
        return picture;
    }

    // Maps `pixels` with every way in turn, each with a fresh map and then with one that has
    // mapped them already, and checks every index and the guard.
    void ExpectMapped(const TBitmap& picture, const std::vector<Pixel32>& pixels) {
        constexpr std::size_t kGuard = 16;
        constexpr std::uint8_t kGuardByte = 0xA5;
        const std::vector<ColorIndexMap::RowMapping> variants = ColorIndexMap::MapRowVariants();
        for (std::size_t v = 0; v < variants.size(); ++v) {
            ColorIndexMap map(picture);
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE("variant " + std::to_string(v) + ", pass " + std::to_string(pass) +
                             ", " + std::to_string(pixels.size()) + " pixels");
                std::vector<std::uint8_t> out(pixels.size() + kGuard, kGuardByte);
                (map.*variants[v])(pixels.data(), out.data(), pixels.size());
                for (std::size_t x = 0; x < pixels.size(); ++x)
                    ASSERT_EQ(out[x], Expected(picture, pixels[x]))
                        << "pixel " << x << " = " << std::hex << pixels[x];
                for (std::size_t i = pixels.size(); i < out.size(); ++i)
                    ASSERT_EQ(out[i], kGuardByte) << "byte " << i;
            }
        }
    }
};

TEST_P(ColorIndexMapTest, RowsOfEveryLength) {
    const TBitmap picture = Picture();
    std::mt19937 random(11);
    // Past the widest vector step and its tail.
    for (std::size_t count = 0; count <= 40; ++count)
        ExpectMapped(picture, GetParam().row(count, random));
}

TEST_P(ColorIndexMapTest, LongRow) {
    const TBitmap picture = Picture();
    std::mt19937 random(12);
    ExpectMapped(picture, GetParam().row(20000, random));
}

INSTANTIATE_TEST_SUITE_P(Files, ColorIndexMapTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvarnet
