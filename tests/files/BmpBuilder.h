// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvarnet::test {

using Bytes = std::vector<std::uint8_t>;

// Builds small BMP files field by field, so that a test shows the bytes it feeds the reader.
struct BmpBuilder {
    std::uint32_t headerSize = 40;
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks;      // written after a 40-byte header when not empty
    std::vector<std::uint32_t> colorTable; // 0x00RRGGBB entries
    std::uint32_t gap = 0;                 // bytes between the table and the pixels
    std::int64_t dataOffset = -1;          // the file header's field; -1 for the real one
    Bytes pixels;

    Bytes Build() const {
        Bytes out;
        auto u16 = [&](std::uint32_t v) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        const bool core = headerSize == 12;
        const std::uint32_t tableBytes =
            static_cast<std::uint32_t>(colorTable.size()) * (core ? 3 : 4);
        const std::uint32_t offset =
            14 + headerSize + 4 * static_cast<std::uint32_t>(masks.size()) + tableBytes + gap;
        out.push_back('B');
        out.push_back('M');
        u32(offset + static_cast<std::uint32_t>(pixels.size()));
        u32(0);
        u32(dataOffset >= 0 ? static_cast<std::uint32_t>(dataOffset) : offset);
        u32(headerSize);
        if (core) {
            u16(static_cast<std::uint32_t>(width));
            u16(static_cast<std::uint32_t>(height));
            u16(planes);
            u16(bitCount);
        } else {
            u32(static_cast<std::uint32_t>(width));
            u32(static_cast<std::uint32_t>(height));
            u16(planes);
            u16(bitCount);
            u32(compression);
            u32(imageSize);
            u32(2835);
            u32(2835);
            u32(colorsUsed);
            u32(0);
            out.resize(14 + headerSize, 0);
        }
        for (const std::uint32_t mask : masks)
            u32(mask);
        for (const std::uint32_t entry : colorTable) {
            out.push_back(static_cast<std::uint8_t>(entry));
            out.push_back(static_cast<std::uint8_t>(entry >> 8));
            out.push_back(static_cast<std::uint8_t>(entry >> 16));
            if (!core)
                out.push_back(0);
        }
        out.resize(out.size() + gap, 0xEE);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// Pictures of more than 8 bits whose header declares colour-table entries that the file does
// not hold, the pixels starting right after the header and masks, where the file header's
// offset says. With colorsUsed set to 0 each is an ordinary file of the same pixels.
struct DeclaredTableCase {
    const char* name;
    BmpBuilder file;
};

inline void PrintTo(const DeclaredTableCase& c, std::ostream* out) {
    *out << c.name;
}

inline std::vector<DeclaredTableCase> DeclaredButAbsentTables() {
    auto make = [](std::uint16_t bits, std::uint32_t colorsUsed, std::vector<std::uint32_t> masks) {
        BmpBuilder b;
        b.bitCount = bits;
        b.colorsUsed = colorsUsed;
        b.compression = masks.empty() ? 0 : 3;
        b.masks = std::move(masks);
        const std::size_t rowBytes = (4 * std::size_t{bits} + 31) / 32 * 4;
        for (std::size_t i = 0; i < 2 * rowBytes; ++i)
            b.pixels.push_back(static_cast<std::uint8_t>(17 + i * 29));
        return b;
    };
    return {
        {"TwentyFourBitsTwoColours", make(24, 2, {})},
        {"TwentyFourBitsAsManyAsThePixels", make(24, 6, {})},
        {"TwentyFourBitsHugeCount", make(24, 0xFFFFFFFF, {})},
        {"SixteenBits", make(16, 3, {})},
        {"SixteenBitsWithMasks", make(16, 256, {0xF800, 0x07E0, 0x001F})},
        {"ThirtyTwoBits", make(32, 1, {})},
        {"ThirtyTwoBitsWithMasksHugeCount", make(32, 0x40000000, {0xFF, 0xFF00, 0xFF0000})},
    };
}

// The pixel data of a file: the bytes from the file header's offset on.
inline Bytes PixelData(const Bytes& file) {
    const std::uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24;
    return Bytes(file.begin() + offset, file.end());
}

template <typename Buffer>
Bytes ToBytes(const Buffer& buffer) {
    return Bytes(buffer.begin(), buffer.end());
}

} // namespace kvarnet::test
