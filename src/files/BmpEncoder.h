// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DefaultInitAllocator.h"
#include "drawing/TBitmap.h"
#include "files/BmpHeader.h"
#include "files/FileReplace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

// The bytes of a file; new elements are left for the writer to fill.
using ByteBuffer = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// Encodes a picture as a BMP file at its own depth: the 14-byte file header, the 40-byte
// info header, the masks of a bit-field picture, the colour table of a picture of 8 bits or
// fewer, and the pixel rows bottom-up, uncompressed, padded to 4 bytes. A picture made by the
// program is written at 24 bits; one read with the OS/2 core header gets that header again,
// with 3-byte table entries; one read from a run-length encoded file and not drawn on since
// is its file byte for byte. An empty picture gives an empty file. A pixel missing from the
// colour table is written as the nearest entry.
ByteBuffer EncodeBmp(const TBitmap& picture);

// The piece a save writes at a time: a quarter MiB, which stays in the processor's cache
// between being filled and being written, in a quarter of the system calls of opening's
// 64 KiB piece (bmp_bench's BM_Save measures saves with it).
inline constexpr std::size_t kBmpSavePieceBytes = std::size_t{256} << 10;

// A picture's file as EncodeBmp makes it, ready to be written a piece at a time, as the
// content of a file that ReplaceFile writes: all that writing needs is allocated when it is
// made, so that writing fails only where the writer does. Throws StreamWriteError when the
// file would be too large for the format. The picture must outlive it and stay as it is.
class BmpEncoding final : public FileContent {
public:
    // Pieces of at least `pieceBytes`, larger where the headers or a row need it.
    explicit BmpEncoding(const TBitmap& picture, std::size_t pieceBytes = kBmpSavePieceBytes);
    ~BmpEncoding() override;

    // The file's length in bytes.
    std::uint64_t Size() const override;
    // Hands the file to `write` in order, rows made into one buffer and handed on when it is
    // full; false as soon as `write` gives false. May be called again.
    bool WriteTo(const ByteWriter& write) const override;
    // The whole file in one buffer.
    ByteBuffer Bytes() const;

private:
    // The file's depth, headers and the places of its parts.
    struct Layout {
        int bits = 24;
        bool core = false;
        bool bitFields = false;
        std::size_t headerSize = kBmpInfoHeaderSize;
        std::size_t entries = 0;
        std::size_t entrySize = kBmpInfoEntrySize;
        std::size_t rowBytes = 0;
        std::size_t dataOffset = 0;
        std::size_t imageSize = 0;
    };
    class RowWriter;
    void WriteHeaders(std::uint8_t* out) const;

    const TBitmap& picture_;
    const std::vector<std::uint8_t>* kept_ = nullptr;
    std::unique_ptr<Layout> layout_;
    std::unique_ptr<RowWriter> rows_;
    std::size_t pieceBytes_ = 0;
    std::unique_ptr<std::uint8_t[]> piece_;
};

} // namespace kvarnet
