// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RgbRows.h"

#include "files/BmpFormat.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kvarnet {

namespace {

using Pixel32 = TBitmap::Pixel32;
constexpr Pixel32 kOpaque = TBitmap::kOpaque;

void PackRgb24Tail(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x, out += 3) {
        out[0] = static_cast<std::uint8_t>(in[x]);
        out[1] = static_cast<std::uint8_t>(in[x] >> 8);
        out[2] = static_cast<std::uint8_t>(in[x] >> 16);
    }
}

// Four pixels to twelve bytes in an 8-byte and a 4-byte store.
void PackRgb24Portable(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4, out += 12) {
        const std::uint64_t first = (in[x] & 0xFFFFFFu) |
                                    std::uint64_t{in[x + 1] & 0xFFFFFFu} << 24 |
                                    std::uint64_t{in[x + 2]} << 48;
        const std::uint32_t second = ((in[x + 2] >> 16) & 0xFFu) | in[x + 3] << 8;
        std::memcpy(out, &first, 8);
        std::memcpy(out + 8, &second, 4);
    }
    PackRgb24Tail(in + x, out, count - x);
}

#if defined(__x86_64__)
// Four pixels to twelve bytes in one shuffle; each 16-byte store reaches 4 bytes beyond its
// pixels, which the next store or the tail overwrites.
__attribute__((target("ssse3"))) void PackRgb24Ssse3(const Pixel32* in, std::uint8_t* out,
                                                     std::size_t count) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t x = 0;
    for (; x + 6 <= count; x += 4, out += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pixels, order));
    }
    PackRgb24Tail(in + x, out, count - x);
}

// Eight pixels to twenty-four bytes: each half packed as above, the two halves' bytes then
// moved together; each 32-byte store reaches 8 bytes beyond its pixels.
__attribute__((target("avx2"))) void PackRgb24Avx2(const Pixel32* in, std::uint8_t* out,
                                                   std::size_t count) {
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    std::size_t x = 0;
    for (; x + 11 <= count; x += 8, out += 24) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, order), together);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
    }
    PackRgb24Tail(in + x, out, count - x);
}
#endif

void UnpackRgb24Tail(const std::uint8_t* in, Pixel32* out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x, in += 3)
        out[x] = kOpaque | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
}

// Read four bytes at a time where the fourth is still among the pixels, which holds for all
// but the last one.
void UnpackRgb24Portable(const std::uint8_t* in, Pixel32* out, std::size_t count) {
    std::size_t x = 0;
    for (; x + 1 < count; ++x) {
        std::uint32_t v;
        std::memcpy(&v, in + 3 * x, 4);
        out[x] = v | kOpaque;
    }
    UnpackRgb24Tail(in + 3 * x, out + x, count - x);
}

#if defined(__x86_64__)
// Four pixels from twelve bytes in one shuffle; each 16-byte load reaches 4 bytes beyond them.
__attribute__((target("ssse3"))) void UnpackRgb24Ssse3(const std::uint8_t* in, Pixel32* out,
                                                       std::size_t count) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    std::size_t x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    UnpackRgb24Tail(in + 3 * x, out + x, count - x);
}

// Eight pixels from twenty-four bytes: the twelve bytes of the upper four moved to the start
// of the upper half, then each half unpacked as above; each 32-byte load reaches 8 bytes
// beyond them.
__attribute__((target("avx2"))) void UnpackRgb24Avx2(const std::uint8_t* in, Pixel32* out,
                                                     std::size_t count) {
    const __m256i apart = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                           1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    std::size_t x = 0;
    for (; x + 11 <= count; x += 8) {
        const __m256i bytes = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 3 * x)), apart);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, order), opaque));
    }
    UnpackRgb24Tail(in + 3 * x, out + x, count - x);
}
#endif

} // namespace

std::vector<PackRow> PackRgb24Variants() {
    std::vector<PackRow> variants{PackRgb24Portable};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3"))
        variants.push_back(PackRgb24Ssse3);
    if (__builtin_cpu_supports("avx2"))
        variants.push_back(PackRgb24Avx2);
#endif
    return variants;
}

std::vector<UnpackRow> UnpackRgb24Variants() {
    std::vector<UnpackRow> variants{UnpackRgb24Portable};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3"))
        variants.push_back(UnpackRgb24Ssse3);
    if (__builtin_cpu_supports("avx2"))
        variants.push_back(UnpackRgb24Avx2);
#endif
    return variants;
}

PackRow PackRgb24Row() {
    static const PackRow fastest = PackRgb24Variants().back();
    return fastest;
}

UnpackRow UnpackRgb24Row() {
    static const UnpackRow fastest = UnpackRgb24Variants().back();
    return fastest;
}

void PackRgb32Row(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    std::size_t x = 0;
#if defined(__x86_64__)
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_and_si128(pixels, colour));
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t v = in[x] & 0xFFFFFFu;
        std::memcpy(out + 4 * x, &v, 4);
    }
}

void UnpackRgb32Row(const std::uint8_t* in, Pixel32* out, std::size_t count) {
    std::size_t x = 0;
#if defined(__x86_64__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(pixels, opaque));
    }
#endif
    for (; x < count; ++x) {
        std::uint32_t v;
        std::memcpy(&v, in + 4 * x, 4);
        out[x] = v | kOpaque;
    }
}

} // namespace kvarnet
