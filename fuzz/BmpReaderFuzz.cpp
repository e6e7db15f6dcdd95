// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The BMP reader on any input: it decodes or refuses with one of its messages, the same read
// whole or a piece at a time, and what it decodes survives drawing, writing and reading back
// unchanged.

#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// A smaller limit than the editor's keeps each run quick; the checks before allocating are
// the same.
constexpr std::size_t kFuzzPictureBytes = std::size_t{1} << 22;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "BMP round trip: %s\n", what);
        std::abort();
    }
}

// The input read as Open reads a file, a piece at a time, in pieces of 64 to 319 bytes that
// the input chooses; the picture, or the refusal's message.
std::pair<kvarnet::TBitmap, std::string> DecodeInPieces(const std::uint8_t* data,
                                                        std::size_t size) {
    using namespace kvarnet;
    std::size_t at = 0;
    const auto read = [&](std::uint8_t* into, std::size_t wanted) {
        const std::size_t given = std::min(wanted, size - at);
        std::copy_n(data + at, given, into);
        at += given;
        return given;
    };
    const std::size_t piece = 64 + (size > 0 ? data[size / 2] : 0);
    try {
        return {DecodeBmp(size, read, kFuzzPictureBytes, piece), ""};
    } catch (const Error& error) {
        return {TBitmap(), error.what()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvarnet;
    TBitmap picture;
    const auto [inPieces, refusal] = DecodeInPieces(data, size);
    try {
        picture.Assign(DecodeBmp(std::span(data, size), kFuzzPictureBytes));
    } catch (const Error& error) {
        Check(refusal == error.what(), "refused otherwise in pieces");
        return 0;
    }
    // Read a piece at a time, the file gives the same picture.
    Check(refusal.empty(), "refused in pieces only");
    Check(SamePixels(inPieces, picture), "pixels differ in pieces");
    Check(inPieces.Format() == picture.Format(), "format differs in pieces");

    // The colour-table indexes an 8-bit picture keeps show its pixels.
    for (int y = 0; y < picture.Height(); ++y) {
        if (const std::uint8_t* indexes = picture.KnownIndexes(y)) {
            const std::vector<TColor>& table = picture.Format().ColorTable;
            for (int x = 0; x < picture.Width(); ++x)
                Check(indexes[x] < table.size() && table[indexes[x]] == picture.Pixel(x, y),
                      "kept index shows another colour");
        }
    }

    // Written back unchanged, the picture reads as itself in the same format.
    TBitmap again = DecodeBmp(EncodeBmp(picture), kFuzzPictureBytes);
    Check(SamePixels(picture, again), "pixels changed");
    Check(picture.Format() == again.Format(), "format changed");

    // Drawn on in a colour taken from the input, it is saved as it shows.
    if (!picture.Empty()) {
        const TColor color =
            size >= 3 ? RgbColor(data[size - 1], data[size - 2], data[size - 3]) : clWhite;
        picture.Canvas().Brush.Color = color;
        picture.Canvas().FillRect(0, 0, 3, 2);
        picture.Canvas().Pen.Color = color ^ 0x00FFFFFF;
        picture.Canvas().MoveTo(picture.Width() - 1, 0);
        picture.Canvas().LineTo(0, picture.Height());
        again.Assign(DecodeBmp(EncodeBmp(picture), kFuzzPictureBytes));
        Check(SamePixels(picture, again), "drawn pixels changed");
    }
    return 0;
}
