// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ColorIndexMap.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kvarnet {

ColorIndexMap::ColorIndexMap(const TBitmap& picture)
    : picture_(picture), slots_(kSlots), taken_(kSlots) {
    // Empty slots hold black, but for black's own home slot, which holds white.
    static_assert(Home(0) != Home(kColorBits));
    slots_[Home(0)] = kColorBits;
    const std::vector<TColor>& table = picture.Format().ColorTable;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Pixel32 pixel = TBitmap::ToPixel(table[i]);
        const std::size_t at = SlotOf(pixel);
        // A colour the table holds twice keeps its first entry.
        if (!taken_[at]) {
            slots_[at] = (pixel & kColorBits) | static_cast<std::uint32_t>(i) << 24;
            taken_[at] = true;
            ++used_;
        }
    }
}

void ColorIndexMap::MapRow(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    static const RowMapping fastest = MapRowVariants().back();
    (this->*fastest)(in, out, count);
}

std::vector<ColorIndexMap::RowMapping> ColorIndexMap::MapRowVariants() {
    std::vector<RowMapping> variants{&ColorIndexMap::MapRowPortable};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        variants.push_back(&ColorIndexMap::MapRowAvx2);
#endif
    return variants;
}

// A pixel like the one before it takes its index without a look-up, so that a run costs
// little.
void ColorIndexMap::MapRowPortable(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    if (count == 0)
        return;
    Pixel32 last = in[0];
    std::uint8_t index = (*this)[last];
    for (std::size_t x = 0; x < count; ++x) {
        if (in[x] != last) {
            last = in[x];
            index = (*this)[last];
        }
        out[x] = index;
    }
}

#if defined(__x86_64__)
// Eight pixels at a time: eight that repeat the pixel before them take its index at once;
// others have their home slots computed together, read one by one (faster here than a
// gather) and checked together, and the few whose home slot holds another colour are looked
// up one by one.
__attribute__((target("avx2"))) void ColorIndexMap::MapRowAvx2(const Pixel32* in, std::uint8_t* out,
                                                               std::size_t count) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(~kColorBits));
    const __m256i golden = _mm256_set1_epi32(static_cast<int>(kGolden));
    const std::uint32_t* slots = slots_.data();
    alignas(32) std::uint32_t homes[8];
    alignas(32) std::uint32_t found[8];
    std::size_t x = 0;
    if (count >= 8) {
        Pixel32 last = in[0];
        std::uint8_t index = (*this)[last];
        for (; x + 8 <= count; x += 8) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
            const __m256i same =
                _mm256_cmpeq_epi32(pixels, _mm256_set1_epi32(static_cast<int>(last)));
            if (_mm256_movemask_epi8(same) == -1) {
                std::memset(out + x, index, 8);
                continue;
            }
            const __m256i hashed = _mm256_mullo_epi32(_mm256_or_si256(pixels, opaque), golden);
            _mm256_store_si256(reinterpret_cast<__m256i*>(homes),
                               _mm256_srli_epi32(hashed, 32 - kBits));
            for (int i = 0; i < 8; ++i)
                found[i] = slots[homes[i]];
            const __m256i slot = _mm256_load_si256(reinterpret_cast<const __m256i*>(found));
            // Zero where a slot holds its pixel's colour: the index bits shifted out.
            const __m256i differ = _mm256_slli_epi32(_mm256_xor_si256(slot, pixels), 8);
            const auto held = static_cast<unsigned>(_mm256_movemask_ps(
                _mm256_castsi256_ps(_mm256_cmpeq_epi32(differ, _mm256_setzero_si256()))));
            const __m256i indexes = _mm256_srli_epi32(slot, 24);
            const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(indexes),
                                                   _mm256_extracti128_si256(indexes, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
            for (unsigned missed = ~held & 0xFFu; missed != 0; missed &= missed - 1) {
                const auto i = static_cast<std::size_t>(__builtin_ctz(missed));
                out[x + i] = Find(in[x + i]);
            }
            last = in[x + 7];
            index = out[x + 7];
        }
    }
    MapRowPortable(in + x, out + x, count - x);
}
#endif

std::size_t ColorIndexMap::SlotOf(Pixel32 pixel) const {
    std::size_t at = Home(pixel);
    while (taken_[at] && !Holds(slots_[at], pixel))
        at = (at + 1) % kSlots;
    return at;
}

std::uint8_t ColorIndexMap::Find(Pixel32 pixel) {
    const std::size_t at = SlotOf(pixel);
    if (taken_[at])
        return IndexIn(slots_[at]);
    // The nearest colour is one of the table's, which the map holds from the start.
    const Pixel32 nearest = picture_.NearestPixel(TBitmap::ToColor(pixel));
    const std::uint8_t index = IndexIn(slots_[SlotOf(nearest)]);
    if (used_ < kSlots / 4) {
        slots_[at] = (pixel & kColorBits) | static_cast<std::uint32_t>(index) << 24;
        taken_[at] = true;
        ++used_;
    }
    return index;
}

} // namespace kvarnet
