// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Every variant of the 24-bit row conversions this processor runs, and the 32-bit ones, against
// the bytes of the file format, at every row length up to past the widest vector step, with a
// guard after the row that no variant may write into. Each input is exactly as long as its
// row, so that a sanitizer run finds a read beyond it.

#include "files/RgbRows.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kvarnet {
namespace {

using Pixel32 = TBitmap::Pixel32;

constexpr std::size_t kLongest = 40;
constexpr std::size_t kGuard = 32;
constexpr std::uint8_t kGuardByte = 0xA5;

// `count` pixels with every byte random, the top one too, which the file does not keep.
std::vector<Pixel32> RandomPixels(std::size_t count, std::mt19937& random) {
    std::vector<Pixel32> pixels(count);
    for (Pixel32& pixel : pixels)
        pixel = static_cast<Pixel32>(random());
    return pixels;
}

std::string Trace(std::size_t variant, std::size_t count) {
    return "variant " + std::to_string(variant) + ", " + std::to_string(count) + " pixels";
}

TEST(RgbRowsTest, PackRgb24WritesBlueGreenRedAndNothingBeyond) {
    std::mt19937 random(1);
    const std::vector<PackRow> variants = PackRgb24Variants();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        for (std::size_t count = 0; count <= kLongest; ++count) {
            SCOPED_TRACE(Trace(v, count));
            const std::vector<Pixel32> pixels = RandomPixels(count, random);
            std::vector<std::uint8_t> out(3 * count + kGuard, kGuardByte);
            variants[v](pixels.data(), out.data(), count);
            for (std::size_t x = 0; x < count; ++x) {
                EXPECT_EQ(out[3 * x], pixels[x] & 0xFF);
                EXPECT_EQ(out[3 * x + 1], (pixels[x] >> 8) & 0xFF);
                EXPECT_EQ(out[3 * x + 2], (pixels[x] >> 16) & 0xFF);
            }
            for (std::size_t i = 3 * count; i < out.size(); ++i)
                EXPECT_EQ(out[i], kGuardByte) << "byte " << i;
        }
    }
}

TEST(RgbRowsTest, UnpackRgb24MakesOpaquePixelsAndNothingBeyond) {
    std::mt19937 random(2);
    const std::vector<UnpackRow> variants = UnpackRgb24Variants();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        for (std::size_t count = 0; count <= kLongest; ++count) {
            SCOPED_TRACE(Trace(v, count));
            std::vector<std::uint8_t> bytes(3 * count);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            std::vector<Pixel32> out(count + kGuard, 0x12345678u);
            variants[v](bytes.data(), out.data(), count);
            for (std::size_t x = 0; x < count; ++x)
                EXPECT_EQ(out[x], 0xFF000000u | std::uint32_t{bytes[3 * x + 2]} << 16 |
                                      std::uint32_t{bytes[3 * x + 1]} << 8 | bytes[3 * x]);
            for (std::size_t i = count; i < out.size(); ++i)
                EXPECT_EQ(out[i], 0x12345678u) << "pixel " << i;
        }
    }
}

TEST(RgbRowsTest, Rgb32RowsDropAndRestoreTheTopByte) {
    std::mt19937 random(3);
    for (std::size_t count = 0; count <= kLongest; ++count) {
        SCOPED_TRACE(std::to_string(count) + " pixels");
        const std::vector<Pixel32> pixels = RandomPixels(count, random);
        std::vector<std::uint8_t> bytes(4 * count + kGuard, kGuardByte);
        PackRgb32Row(pixels.data(), bytes.data(), count);
        for (std::size_t x = 0; x < count; ++x) {
            EXPECT_EQ(bytes[4 * x], pixels[x] & 0xFF);
            EXPECT_EQ(bytes[4 * x + 1], (pixels[x] >> 8) & 0xFF);
            EXPECT_EQ(bytes[4 * x + 2], (pixels[x] >> 16) & 0xFF);
            EXPECT_EQ(bytes[4 * x + 3], 0);
        }
        for (std::size_t i = 4 * count; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], kGuardByte) << "byte " << i;
        // The stored fourth byte, whatever it is, gives an opaque pixel.
        std::vector<std::uint8_t> stored(bytes.begin(), bytes.begin() + 4 * count);
        for (std::size_t x = 0; x < count; ++x)
            stored[4 * x + 3] = static_cast<std::uint8_t>(random());
        std::vector<Pixel32> back(count + kGuard, 0x12345678u);
        UnpackRgb32Row(stored.data(), back.data(), count);
        for (std::size_t x = 0; x < count; ++x)
            EXPECT_EQ(back[x], pixels[x] | 0xFF000000u);
        for (std::size_t i = count; i < back.size(); ++i)
            EXPECT_EQ(back[i], 0x12345678u) << "pixel " << i;
    }
}

} // namespace
} // namespace kvarnet
