// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvarnet {

// The colour-table index written for each pixel of a picture of 8 bits or fewer: the first
// entry of the pixel's colour, or where the table lacks that colour, the entry nearest to it
// (TBitmap::NearestPixel). The alpha bits of a pixel play no part. One hash table from pixel to
// index, open addressing: it holds the table's colours from the start and the other pixels as
// they are met, up to a quarter of its slots; a pixel beyond those is looked up afresh every
// time.
class ColorIndexMap {
public:
    using Pixel32 = TBitmap::Pixel32;

    // The picture's format must have a colour table and keep it while the map is used.
    explicit ColorIndexMap(const TBitmap& picture);

    std::uint8_t operator[](Pixel32 pixel) {
        const Pixel32 key = pixel | kOpaque;
        const Slot& slot = slots_[Home(key)];
        return slot.key == key ? slot.index : Find(key);
    }
    // The indexes of `count` pixels.
    void MapRow(const Pixel32* in, std::uint8_t* out, std::size_t count);

private:
    // Every key has its alpha bits set (TBitmap::kOpaque), so a key of 0 marks an empty slot.
    static constexpr Pixel32 kOpaque = TBitmap::kOpaque;
    static constexpr int kBits = 12;
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    struct Slot {
        Pixel32 key = 0;
        std::uint8_t index = 0;
    };

    // Fibonacci hashing: the top bits of the key times 2^32 divided by the golden ratio.
    static std::size_t Home(Pixel32 key) { return (key * 0x9E3779B1u) >> (32 - kBits); }
    // The slot that holds `key`, or the empty slot where it would go.
    std::size_t SlotOf(Pixel32 key) const;
    // The index of a key that is not in its home slot.
    std::uint8_t Find(Pixel32 key);

    const TBitmap& picture_;
    std::size_t used_ = 0;
    std::array<Slot, kSlots> slots_{};
};

} // namespace kvarnet
