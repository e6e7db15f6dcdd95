// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvarnet {

// Rows of a BMP file's 24-bit pixels and 32-bit pixels with the usual masks, to and from the
// picture's 32-bit pixels: the steps that opening and saving such a file spend their time in.
// The 24-bit ones come in variants for the vector instructions a processor may have, and the
// fastest one this processor runs is taken.

// Writes `count` pixels at `out`, each as its blue, green and red byte; writes no byte beyond
// them.
using PackRow = void (*)(const TBitmap::Pixel32* in, std::uint8_t* out, std::size_t count);
// Reads `count` pixels of blue, green and red bytes at `in` into opaque pixels; reads no byte
// beyond them.
using UnpackRow = void (*)(const std::uint8_t* in, TBitmap::Pixel32* out, std::size_t count);

PackRow PackRgb24Row();
UnpackRow UnpackRgb24Row();

// Every variant this processor runs, the one for any processor first.
std::vector<PackRow> PackRgb24Variants();
std::vector<UnpackRow> UnpackRgb24Variants();

// The pixels as four bytes each, blue, green, red and a zero byte.
void PackRgb32Row(const TBitmap::Pixel32* in, std::uint8_t* out, std::size_t count);
// Four bytes each, blue, green, red and one ignored, into opaque pixels.
void UnpackRgb32Row(const std::uint8_t* in, TBitmap::Pixel32* out, std::size_t count);

} // namespace kvarnet
