// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvarnet {

// The colour-table index written for each pixel of a picture of 8 bits or fewer: the first
// entry of the pixel's colour, or where the table lacks that colour, the entry nearest to it
// (TBitmap::NearestPixel). The alpha bits of a pixel play no part. One hash table from colour
// to index, open addressing: it holds the table's colours from the start and the other colours
// as they are met, up to a quarter of its slots; a colour beyond those is looked up afresh
// every time. A slot is one 32-bit word, the colour in its low 24 bits and the index in its
// top 8, and a slot that holds no colour holds one whose home is another slot, so that a
// pixel's home slot answers for it when its colour matches, with no other test: a row then
// takes eight pixels at a time where the processor has the vector instructions for it.
class ColorIndexMap {
public:
    using Pixel32 = TBitmap::Pixel32;

    // The picture's format must have a colour table and keep it while the map is used.
    explicit ColorIndexMap(const TBitmap& picture);

    std::uint8_t operator[](Pixel32 pixel) {
        const std::uint32_t slot = slots_[Home(pixel)];
        return Holds(slot, pixel) ? IndexIn(slot) : Find(pixel);
    }
    // The indexes of `count` pixels, in the fastest way this processor has.
    void MapRow(const Pixel32* in, std::uint8_t* out, std::size_t count);

    // The ways of mapping a row, each giving the same indexes: every one this processor runs,
    // the one for any processor first.
    using RowMapping = void (ColorIndexMap::*)(const Pixel32* in, std::uint8_t* out,
                                               std::size_t count);
    static std::vector<RowMapping> MapRowVariants();

private:
    static constexpr int kBits = 14;
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    static constexpr std::uint32_t kColorBits = 0xFFFFFFu;
    // Fibonacci hashing: the top bits of the opaque pixel times 2^32 divided by the golden ratio.
    static constexpr std::uint32_t kGolden = 0x9E3779B1u;
    static constexpr std::size_t Home(Pixel32 pixel) {
        return ((pixel | ~kColorBits) * kGolden) >> (32 - kBits);
    }
    static constexpr bool Holds(std::uint32_t slot, Pixel32 pixel) {
        return ((slot ^ pixel) & kColorBits) == 0;
    }
    static constexpr std::uint8_t IndexIn(std::uint32_t slot) {
        return static_cast<std::uint8_t>(slot >> 24);
    }

    void MapRowPortable(const Pixel32* in, std::uint8_t* out, std::size_t count);
    void MapRowAvx2(const Pixel32* in, std::uint8_t* out, std::size_t count);
    // The slot that holds the pixel's colour, or the empty slot where it would go.
    std::size_t SlotOf(Pixel32 pixel) const;
    // The index of a pixel whose home slot holds another colour.
    std::uint8_t Find(Pixel32 pixel);

    const TBitmap& picture_;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> slots_;
    std::vector<bool> taken_;
};

} // namespace kvarnet
