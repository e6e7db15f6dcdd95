// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmapFormat.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kvarnet {

// Which info header a BMP file has: the Windows info header (40 bytes or longer) or the
// 12-byte OS/2 core header with its 16-bit sizes and 3-byte colour-table entries.
enum class THeaderKind : std::uint8_t { hkInfo, hkCore };

// What a BMP file holds beyond pixels and colours, kept with a picture read from it so that
// a save writes the same kind of file.
class BmpLayout final : public FileFacts {
public:
    THeaderKind Header = THeaderKind::hkInfo;
    // The masks are stored in the file (bit-field compression) rather than implied.
    bool BitFields = false;
    // Resolution fields of the info header.
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;

    // Equal to another layout with the same fields; no facts count as the default layout.
    bool Same(const FileFacts* other) const override;
};

// A run-length encoded file as read, written back byte for byte until the picture is drawn on.
class BmpKeptFile final : public FileFacts {
public:
    explicit BmpKeptFile(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
    const std::vector<std::uint8_t> Bytes;

    bool Same(const FileFacts* other) const override;
};

// The layout a picture of this format is written with: the one kept from its file, or the
// default (info header, implied masks, no resolution) for a picture made by the program.
const BmpLayout& LayoutOf(const TBitmapFormat& format);
// The file kept to be written back byte for byte, or null.
const std::vector<std::uint8_t>* KeptFileOf(const TBitmapFormat& format);

} // namespace kvarnet
