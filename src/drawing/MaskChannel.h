// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <bit>
#include <cstdint>

namespace kvarnet {

// One colour channel of a 16- or 32-bit pixel: the run of bits a mask selects. A channel of
// fewer than 8 bits widens to 8 by repeating its bits (5-bit 31 gives 255, 16 gives 132), so
// both ends of its range are kept; a wider one keeps its top 8 bits. Narrow(Widen(v)) == v
// for every field value v of a channel up to 8 bits wide.
struct MaskChannel {
    int shift = 0;
    int bits = 0;

    // The channel of a mask that is one run of set bits, or 0.
    static constexpr MaskChannel Of(std::uint32_t mask) {
        if (mask == 0)
            return {};
        return {std::countr_zero(mask), std::popcount(mask)};
    }
    static constexpr bool IsContiguous(std::uint32_t mask) {
        if (mask == 0)
            return true;
        const std::uint32_t low = mask >> std::countr_zero(mask);
        return (low & (low + 1)) == 0;
    }

    constexpr std::uint32_t Field(std::uint32_t pixel) const {
        return bits == 0 ? 0 : (pixel >> shift) & (bits >= 32 ? ~0u : (1u << bits) - 1);
    }
    constexpr std::uint8_t Widen(std::uint32_t field) const {
        if (bits == 0)
            return 0;
        if (bits >= 8)
            return static_cast<std::uint8_t>(field >> (bits - 8));
        std::uint32_t value = field << (8 - bits);
        for (int filled = bits; filled < 8; filled *= 2)
            value |= value >> filled;
        return static_cast<std::uint8_t>(value);
    }
    // The field whose widened value is `value` when there is one: the top bits of `value`.
    constexpr std::uint32_t Narrow(std::uint8_t value) const {
        if (bits == 0)
            return 0;
        const std::uint32_t field =
            bits >= 8 ? std::uint32_t{value} << (bits - 8) : std::uint32_t{value} >> (8 - bits);
        return field << shift;
    }
    // The largest field value of a channel narrower than 32 bits.
    constexpr std::uint32_t MaxField() const { return (1u << bits) - 1; }
    // The field value nearest to `value` scaled from 0..255 to the field's range, for a
    // channel narrower than 8 bits.
    constexpr std::uint32_t NearestField(std::uint8_t value) const {
        return (value * MaxField() + 127) / 255;
    }
    // The channel value nearest to `value` that the channel can hold: its nearest field,
    // widened again.
    constexpr std::uint8_t Nearest(std::uint8_t value) const {
        if (bits >= 8)
            return value;
        if (bits == 0)
            return 0;
        return Widen(NearestField(value));
    }
};

} // namespace kvarnet
