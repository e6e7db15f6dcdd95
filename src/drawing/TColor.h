// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace kvarnet {

// A 24-bit RGB colour, red in the low byte, green in the middle and blue in the high byte
// (0x00BBGGRR). The named constants are the colours of the program's palette.
using TColor = std::uint32_t;

constexpr TColor RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}
constexpr std::uint8_t RedOf(TColor color) {
    return color & 0xFF;
}
constexpr std::uint8_t GreenOf(TColor color) {
    return (color >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(TColor color) {
    return (color >> 16) & 0xFF;
}

inline constexpr TColor clBlack = RgbColor(0x00, 0x00, 0x00);
inline constexpr TColor clMaroon = RgbColor(0x80, 0x00, 0x00);
inline constexpr TColor clGreen = RgbColor(0x00, 0x80, 0x00);
inline constexpr TColor clOlive = RgbColor(0x80, 0x80, 0x00);
inline constexpr TColor clNavy = RgbColor(0x00, 0x00, 0x80);
inline constexpr TColor clPurple = RgbColor(0x80, 0x00, 0x80);
inline constexpr TColor clTeal = RgbColor(0x00, 0x80, 0x80);
inline constexpr TColor clGray = RgbColor(0x80, 0x80, 0x80);
inline constexpr TColor clSilver = RgbColor(0xC0, 0xC0, 0xC0);
inline constexpr TColor clRed = RgbColor(0xFF, 0x00, 0x00);
inline constexpr TColor clLime = RgbColor(0x00, 0xFF, 0x00);
inline constexpr TColor clYellow = RgbColor(0xFF, 0xFF, 0x00);
inline constexpr TColor clBlue = RgbColor(0x00, 0x00, 0xFF);
inline constexpr TColor clFuchsia = RgbColor(0xFF, 0x00, 0xFF);
inline constexpr TColor clAqua = RgbColor(0x00, 0xFF, 0xFF);
inline constexpr TColor clWhite = RgbColor(0xFF, 0xFF, 0xFF);
inline constexpr TColor clMoneyGreen = RgbColor(0xC0, 0xDC, 0xC0);

// The 16 colours of the palette grid, in its order: the dark row, then the light row.
inline constexpr TColor kPaletteColors[16] = {
    clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
    clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite,
};

} // namespace kvarnet
