// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The BMP reader and writer on small files built field by field: the refusals with their
// messages, truncation at every length, the variants the reader takes, and round trips.

#include "BmpBuilder.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"

#include <gtest/gtest.h>
#include <numeric>
#include <optional>

namespace kvarnet {
namespace {

using test::BmpBuilder;
using test::Bytes;

// The message and the defect of the reader's refusal of `file`.
struct Refusal {
    std::string message;
    std::optional<FileDefect> defect;
};

Refusal DecodeRefusal(const Bytes& file, std::size_t limit = kMaxPictureBytes) {
    try {
        DecodeBmp(file, limit);
    } catch (const FileError& error) {
        return {error.what(), error.Defect()};
    } catch (const Error& error) {
        return {error.what(), std::nullopt};
    }
    return {"(decoded)", std::nullopt};
}

// An 8-bit picture, 5 × 3, with a table of 4 colours and every index used.
BmpBuilder Pal8() {
    BmpBuilder b;
    b.width = 5;
    b.height = 3;
    b.bitCount = 8;
    b.colorsUsed = 4;
    b.colorTable = {0x000000, 0xFFFFFF, 0xC80000, 0x0000C8};
    b.pixels = {0, 1, 2, 3, 0, 0, 0, 0, 3, 2, 1, 0, 1, 0, 0, 0, 2, 2, 2, 3, 3, 0, 0, 0};
    return b;
}

TColor At(const TBitmap& picture, int x, int y) {
    return picture.Pixel(x, y);
}

struct ErrorCase {
    const char* name;
    std::function<Bytes()> file;
    const char* message;
    FileDefect defect;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name << ": \"" << c.message << "\" (" << DefectName(c.defect) << ')';
}

const char* const kRead = "Stream read error";
const char* const kInvalid = "Bitmap image is not valid";

const ErrorCase kErrorCases[] = {
    {"ShorterThanFileHeader", [] { return Bytes(13, 'B'); }, kRead, FileDefect::Truncated},
    {"NotBM",
     [] {
         Bytes f = Pal8().Build();
         f[1] = 'A';
         return f;
     },
     kInvalid, FileDefect::NotBmp},
    {"NotBMButShort", [] { return Bytes{'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }, kInvalid,
     FileDefect::NotBmp},
    {"HeaderSizeMissing", [] { return Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}; },
     kRead, FileDefect::Truncated},
    {"HeaderSizeUnknown",
     [] {
         BmpBuilder b = Pal8();
         b.headerSize = 16;
         return b.Build();
     },
     kInvalid, FileDefect::HeaderSize},
    {"HeaderLongerThanFile",
     [] {
         Bytes f = Pal8().Build();
         f[16] = f[17] = 0xFF;
         return f;
     },
     kRead, FileDefect::Truncated},
    {"TwoPlanes",
     [] {
         BmpBuilder b = Pal8();
         b.planes = 2;
         return b.Build();
     },
     kInvalid, FileDefect::Planes},
    {"TwoBitsPerPixel",
     [] {
         BmpBuilder b = Pal8();
         b.bitCount = 2;
         return b.Build();
     },
     kInvalid, FileDefect::BitCount},
    {"RunLengthOf24Bits",
     [] {
         BmpBuilder b;
         b.compression = 1;
         return b.Build();
     },
     kInvalid, FileDefect::Compression},
    {"JpegInside",
     [] {
         BmpBuilder b;
         b.compression = 4;
         return b.Build();
     },
     kInvalid, FileDefect::Compression},
    {"ZeroWidth",
     [] {
         BmpBuilder b;
         b.width = 0;
         return b.Build();
     },
     kInvalid, FileDefect::Size},
    {"NegativeWidth",
     [] {
         BmpBuilder b;
         b.width = -4;
         return b.Build();
     },
     kInvalid, FileDefect::Size},
    {"ZeroHeight",
     [] {
         BmpBuilder b;
         b.height = 0;
         return b.Build();
     },
     kInvalid, FileDefect::Size},
    {"TopDownRunLength",
     [] {
         BmpBuilder b = Pal8();
         b.compression = 1;
         b.height = -3;
         return b.Build();
     },
     kInvalid, FileDefect::TopDownRunLength},
    {"MaskNotOneRun",
     [] {
         BmpBuilder b;
         b.bitCount = 32;
         b.compression = 3;
         b.masks = {0xFF00FF, 0xFF00, 0};
         return b.Build();
     },
     kInvalid, FileDefect::Masks},
    {"MasksOverlap",
     [] {
         BmpBuilder b;
         b.bitCount = 16;
         b.compression = 3;
         b.masks = {0xFF, 0xFF, 0};
         return b.Build();
     },
     kInvalid, FileDefect::Masks},
    {"MaskWiderThan16Bits",
     [] {
         BmpBuilder b;
         b.bitCount = 16;
         b.compression = 3;
         b.masks = {0x1F0000, 0x7E0, 0x1F};
         return b.Build();
     },
     kInvalid, FileDefect::Masks},
    {"ColorTableLongerThanFile",
     [] {
         BmpBuilder b = Pal8();
         b.colorsUsed = 0x40000000;
         return b.Build();
     },
     kRead, FileDefect::Truncated},
    {"PictureOverMemoryLimit",
     [] {
         BmpBuilder b;
         b.width = 8193;
         b.height = 8192;
         return b.Build();
     },
     "System Error.  Code: 12.\r\nCannot allocate memory", FileDefect::PictureTooLarge},
    {"LargestSizes",
     [] {
         BmpBuilder b;
         b.width = 0x7FFFFFFF;
         b.height = -0x7FFFFFFF;
         return b.Build();
     },
     "System Error.  Code: 12.\r\nCannot allocate memory", FileDefect::PictureTooLarge},
};

class DecodeErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(DecodeErrorTest, RefusedWithItsMessageAndDefect) {
    const Refusal refusal = DecodeRefusal(GetParam().file());
    EXPECT_EQ(refusal.message, GetParam().message);
    ASSERT_TRUE(refusal.defect.has_value());
    EXPECT_EQ(DefectName(*refusal.defect), std::string(DefectName(GetParam().defect)));
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeErrorTest, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeTest, EmptyFileIsEmptyPicture) {
    const TBitmap picture = DecodeBmp(Bytes{});
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_TRUE(EncodeBmp(picture).empty());
}

// Every prefix of a file that ends inside its headers, masks or colour table is refused as
// cut short, whatever header it has.
TEST(DecodeTest, EveryTruncationInsideHeadersIsStreamReadError) {
    BmpBuilder core = Pal8();
    core.headerSize = 12;
    core.colorTable.resize(256);
    BmpBuilder masked;
    masked.bitCount = 16;
    masked.compression = 3;
    masked.masks = {0xF800, 0x7E0, 0x1F};
    masked.pixels.assign(16, 0);
    BmpBuilder v5 = Pal8();
    v5.headerSize = 124;
    for (const BmpBuilder& builder : {Pal8(), core, masked, v5}) {
        const Bytes file = builder.Build();
        const std::size_t headersEnd = file.size() - builder.pixels.size();
        for (std::size_t length = 1; length < headersEnd; ++length) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
            const Refusal refusal = DecodeRefusal(prefix);
            ASSERT_EQ(refusal.message, kRead) << "length " << length;
            ASSERT_EQ(refusal.defect, FileDefect::Truncated) << "length " << length;
        }
        EXPECT_NO_THROW(DecodeBmp(Bytes(file.begin(), file.begin() + headersEnd)));
    }
}

TEST(DecodeTest, PixelsMissingFromTheFileTakeEntryZero) {
    BmpBuilder b = Pal8();
    b.colorTable[0] = 0x123456;
    b.pixels.resize(9); // the bottom row and the first pixel of the middle one
    const TBitmap picture = DecodeBmp(b.Build());
    EXPECT_EQ(At(picture, 0, 2), RgbColor(0x12, 0x34, 0x56));
    EXPECT_EQ(At(picture, 3, 2), RgbColor(0, 0, 0xC8));
    EXPECT_EQ(At(picture, 0, 1), RgbColor(0, 0, 0xC8));
    EXPECT_EQ(At(picture, 1, 1), RgbColor(0x12, 0x34, 0x56));
    EXPECT_EQ(At(picture, 4, 0), RgbColor(0x12, 0x34, 0x56));
}

TEST(DecodeTest, ImageSizeFieldLimitsThePixelsRead) {
    BmpBuilder b = Pal8();
    b.imageSize = 8;
    const TBitmap picture = DecodeBmp(b.Build());
    EXPECT_EQ(At(picture, 3, 2), RgbColor(0, 0, 0xC8));
    EXPECT_EQ(At(picture, 0, 1), clBlack);
}

TEST(DecodeTest, IndexBeyondTheTableIsBlack) {
    BmpBuilder b = Pal8();
    b.pixels[1] = 200;
    EXPECT_EQ(At(DecodeBmp(b.Build()), 1, 2), clBlack);
}

// The file header's pixel offset is used when it lies past the colour table and inside the
// file; otherwise the pixels follow the table. Each row changes the 8-bit picture's file.
struct PixelOffsetCase {
    const char* name;
    std::function<void(BmpBuilder&)> change;
};

void PrintTo(const PixelOffsetCase& c, std::ostream* out) {
    *out << c.name;
}

const PixelOffsetCase kPixelOffsetCases[] = {
    {"GapAfterTable", [](BmpBuilder& b) { b.gap = 6; }},
    {"InsideTable", [](BmpBuilder& b) { b.dataOffset = 60; }},
    {"PastEnd", [](BmpBuilder& b) { b.dataOffset = 5000; }},
    {"AtEnd", [](BmpBuilder& b) { b.dataOffset = static_cast<std::int64_t>(b.Build().size()); }},
};

class PixelOffsetTest : public testing::TestWithParam<PixelOffsetCase> {};

TEST_P(PixelOffsetTest, PixelsFound) {
    BmpBuilder b = Pal8();
    GetParam().change(b);
    EXPECT_EQ(At(DecodeBmp(b.Build()), 2, 2), RgbColor(0xC8, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Files, PixelOffsetTest, testing::ValuesIn(kPixelOffsetCases),
                         [](const auto& info) { return info.param.name; });

// Over 8 bits a colour table is optional: one the header declares but that would reach past
// the pixel offset is not there, and the pixels are read from the offset.
class DeclaredTableTest : public testing::TestWithParam<test::DeclaredTableCase> {};

TEST_P(DeclaredTableTest, PixelsReadFromTheOffset) {
    BmpBuilder plain = GetParam().file;
    plain.colorsUsed = 0;
    const TBitmap expected = DecodeBmp(plain.Build());
    const TBitmap picture = DecodeBmp(GetParam().file.Build());
    EXPECT_TRUE(SamePixels(picture, expected));
    EXPECT_EQ(picture.Format(), expected.Format());
}

INSTANTIATE_TEST_SUITE_P(Files, DeclaredTableTest,
                         testing::ValuesIn(test::DeclaredButAbsentTables()),
                         [](const auto& info) { return info.param.name; });

// A table a deep picture does hold is passed over, whether the offset points past it or
// lies outside the file; the file ending inside a declared table is still cut short when
// the offset cannot be used.
TEST(DecodeTest, DeepPictureTableThatIsHeld) {
    BmpBuilder plain = test::DeclaredButAbsentTables().front().file;
    plain.colorsUsed = 0;
    const TBitmap expected = DecodeBmp(plain.Build());
    BmpBuilder held = plain;
    held.colorsUsed = 2;
    held.colorTable = {0x102030, 0x405060};
    // The offset past the table (-1: the builder's own), none, and outside the file.
    for (const std::int64_t offset : {-1, 0, 5000}) {
        held.dataOffset = offset;
        EXPECT_TRUE(SamePixels(DecodeBmp(held.Build()), expected)) << offset;
    }

    BmpBuilder absent = plain;
    absent.colorsUsed = 0x10000;
    absent.dataOffset = 5000;
    const Refusal refusal = DecodeRefusal(absent.Build());
    EXPECT_EQ(refusal.message, kRead);
    EXPECT_EQ(refusal.defect, FileDefect::Truncated);
}

TEST(DecodeTest, RowOrder) {
    BmpBuilder b = Pal8();
    EXPECT_EQ(At(DecodeBmp(b.Build()), 1, 2), clWhite);
    b.height = -3;
    EXPECT_EQ(At(DecodeBmp(b.Build()), 1, 0), clWhite);
}

TEST(DecodeTest, MasksWidenToFullRange) {
    BmpBuilder b;
    b.width = 2;
    b.height = 1;
    b.bitCount = 16;
    b.compression = 3;
    b.masks = {0xF800, 0x07E0, 0x001F};
    b.pixels = {0xFF, 0xFF, 0x10, 0x84}; // white; 10000 100000 10000
    const TBitmap picture = DecodeBmp(b.Build());
    EXPECT_EQ(At(picture, 0, 0), clWhite);
    EXPECT_EQ(At(picture, 1, 0), RgbColor(0x84, 0x82, 0x84));
    EXPECT_EQ(picture.Format().BitsPerPixel, 16);
    EXPECT_TRUE(LayoutOf(picture.Format()).BitFields);
}

TEST(DecodeTest, MasksInsideALongHeader) {
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 32;
    b.compression = 3;
    b.headerSize = 108;
    b.pixels = {0x11, 0x22, 0x33, 0x44};
    Bytes file = b.Build();
    const std::uint32_t masks[3] = {0xFF, 0xFF00, 0xFF0000}; // red in the low byte
    for (int i = 0; i < 12; ++i)
        file[54 + i] = static_cast<std::uint8_t>(masks[i / 4] >> (8 * (i % 4)));
    EXPECT_EQ(At(DecodeBmp(file), 0, 0), RgbColor(0x11, 0x22, 0x33));
}

// Run-length codes: a run, an absolute run of odd length with its padding byte, a delta,
// an end of row and the end of the picture; the pixels the codes skip keep entry 0.
TEST(DecodeTest, RunLength8) {
    BmpBuilder b = Pal8();
    b.compression = 1;
    b.pixels = {3, 2,             // three of entry 2 on the bottom row
                0, 3, 1, 3, 1, 0, // absolute 1 3 1, padded
                0, 0,             // next row up
                0, 2, 2, 1,       // two right, one up: top row, x = 2
                9, 3,             // nine of entry 3, cut at the right edge
                0, 1,             // end
                1, 1};            // never read
    const TBitmap picture = DecodeBmp(b.Build());
    const TColor red = RgbColor(0xC8, 0, 0), blue = RgbColor(0, 0, 0xC8);
    const TColor rows[3][5] = {{clBlack, clBlack, blue, blue, blue},
                               {clBlack, clBlack, clBlack, clBlack, clBlack},
                               {red, red, red, clWhite, blue}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(picture, x, y), rows[y][x]) << x << ", " << y;
    // The last pixel of the bottom row is left by the absolute run, which is cut there.
}

TEST(DecodeTest, RunLength4) {
    BmpBuilder b = Pal8();
    b.bitCount = 4;
    b.compression = 2;
    b.pixels = {5, 0x12,                   // 1 2 1 2 1
                0, 0,    0, 3, 0x32, 0x10, // absolute 3 2 1, padded to a whole word
                0, 1};
    const TBitmap picture = DecodeBmp(b.Build());
    const TColor white = clWhite, red = RgbColor(0xC8, 0, 0), blue = RgbColor(0, 0, 0xC8);
    const TColor bottom[5] = {white, red, white, red, white};
    const TColor middle[5] = {blue, red, white, clBlack, clBlack};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(At(picture, x, 2), bottom[x]) << x;
        EXPECT_EQ(At(picture, x, 1), middle[x]) << x;
    }
}

TEST(DecodeTest, RunLengthCodesLeavingThePictureStop) {
    BmpBuilder b = Pal8();
    b.compression = 1;
    b.pixels = {0, 2, 200, 1, 2, 1, 0, 2, 0, 200, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
    const TBitmap picture = DecodeBmp(b.Build());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(picture, x, y), clBlack) << x << ", " << y;
}

// A picture read and written back unchanged keeps its pixel data byte for byte and its
// format, for each way a file can store its pixels.
struct Variant {
    const char* name;
    BmpBuilder file;
};

void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.name;
}

BmpBuilder Make(int bits, int width, std::vector<std::uint32_t> table, std::uint32_t compression,
                std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40) {
    BmpBuilder b;
    b.headerSize = headerSize;
    b.width = width;
    b.height = 3;
    b.bitCount = static_cast<std::uint16_t>(bits);
    b.compression = compression;
    b.masks = std::move(masks);
    b.colorTable = std::move(table);
    if (!b.colorTable.empty() && b.colorTable.size() < (1u << bits) && headerSize != 12)
        b.colorsUsed = static_cast<std::uint32_t>(b.colorTable.size());
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t used = (static_cast<std::size_t>(width) * bits + 7) / 8;
    std::uint32_t seed = 12345;
    for (int y = 0; y < 3; ++y) {
        for (std::size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245 + 12345;
            std::uint8_t byte = i < used ? static_cast<std::uint8_t>(seed >> 16) : 0;
            if (bits <= 8 && !b.colorTable.empty()) {
                // Indexes within the table; for 1 and 4 bits the unused tail bits are 0.
                const int perByte = 8 / bits;
                std::uint8_t packed = 0;
                for (int k = 0; k < perByte; ++k) {
                    const std::size_t x = i * perByte + k;
                    const unsigned index = (seed >> (k * 3)) % b.colorTable.size();
                    if (x < static_cast<std::size_t>(width))
                        packed |= static_cast<std::uint8_t>(index << (8 - bits * (k + 1)));
                }
                byte = i < used ? packed : 0;
            } else if (bits == 16 && compression == 0 && i % 2 == 1) {
                byte &= 0x7F; // the unused top bit of 5-5-5
            } else if (bits == 32 && i % 4 == 3) {
                byte = 0;
            }
            b.pixels.push_back(byte);
        }
    }
    return b;
}

std::vector<std::uint32_t> Grey(int count) {
    std::vector<std::uint32_t> table;
    table.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        table.push_back(0x010101u * static_cast<std::uint32_t>(i * 255 / std::max(count - 1, 1)));
    return table;
}

const Variant kVariants[] = {
    {"Bits1", Make(1, 13, {0x102030, 0xF0E0D0}, 0, {})},
    {"Bits4", Make(4, 7, Grey(16), 0, {})},
    {"Bits4ShortTable", Make(4, 7, Grey(5), 0, {})},
    {"Bits8", Make(8, 5, Grey(256), 0, {})},
    {"Bits8ShortTable", Make(8, 5, Grey(100), 0, {})},
    {"Bits16", Make(16, 3, {}, 0, {})},
    {"Bits16Masks565", Make(16, 3, {}, 3, {0xF800, 0x07E0, 0x001F})},
    {"Bits24", Make(24, 5, {}, 0, {})},
    {"Bits32", Make(32, 3, {}, 0, {})},
    {"Bits32Masks", Make(32, 3, {}, 3, {0xFF, 0xFF00, 0xFF0000})},
    {"Bits32Masks10", Make(32, 3, {}, 3, {0x3FF00000, 0xFFC00, 0x3FF})},
    {"CoreBits8", Make(8, 5, Grey(256), 0, {}, 12)},
    {"CoreBits24", Make(24, 5, {}, 0, {}, 12)},
};

class RoundTripTest : public testing::TestWithParam<Variant> {};

TEST_P(RoundTripTest, PixelDataAndFormatKept) {
    const Bytes original = GetParam().file.Build();
    const TBitmap picture = DecodeBmp(original);
    const Bytes written = test::ToBytes(EncodeBmp(picture));
    const TBitmap again = DecodeBmp(written);
    ASSERT_EQ(again.Width(), picture.Width());
    ASSERT_EQ(again.Height(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            ASSERT_EQ(again.Pixel(x, y), picture.Pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(again.Format(), picture.Format());
    // Channels wider than 8 bits keep their top 8 bits only.
    if (GetParam().file.masks != std::vector<std::uint32_t>{0x3FF00000, 0xFFC00, 0x3FF}) {
        EXPECT_EQ(test::PixelData(written), GetParam().file.pixels);
    }
    const std::size_t header = GetParam().file.headerSize == 12 ? 12 : 40;
    EXPECT_EQ(written[14], header);
}

INSTANTIATE_TEST_SUITE_P(Variants, RoundTripTest, testing::ValuesIn(kVariants),
                         [](const auto& info) { return info.param.name; });

TEST(EncodeTest, NewPictureIs24BitsWithTheStandardLayout) {
    TBitmap picture(3, 2, RgbColor(1, 2, 3));
    picture.SetPixel(0, 1, RgbColor(0x10, 0x20, 0x30));
    const Bytes file = test::ToBytes(EncodeBmp(picture));
    const Bytes expected = {'B',  'M',  78,   0, 0, 0, 0,  0, 0, 0, 54, 0, 0, 0, // file header
                            40,   0,    0,    0, 3, 0, 0,  0, 2, 0, 0,  0, 1, 0,
                            24,   0,    0,    0, 0, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                            0,    0,    0,    0, 0, 0, 0,  0, 0, 0, 0,  0, // info header
                            0x30, 0x20, 0x10, 3, 2, 1, 3,  2, 1, 0, 0,  0, // bottom row first
                            3,    2,    1,    3, 2, 1, 3,  2, 1, 0, 0,  0};
    EXPECT_EQ(file, expected);
}

TEST(EncodeTest, RunLengthFileWrittenBackUntilDrawnOn) {
    BmpBuilder b = Pal8();
    b.compression = 1;
    b.pixels = {5, 2, 0, 0, 5, 1, 0, 0, 2, 3, 3, 0, 0, 1};
    const Bytes original = b.Build();
    TBitmap picture = DecodeBmp(original);
    EXPECT_EQ(test::ToBytes(EncodeBmp(picture)), original);
    const TBitmap copy(picture);
    EXPECT_EQ(test::ToBytes(EncodeBmp(copy)), original);

    picture.Canvas().Brush.Color = clWhite;
    picture.Canvas().FillRect(0, 0, 1, 1);
    const Bytes drawn = test::ToBytes(EncodeBmp(picture));
    EXPECT_EQ(drawn[30], 0) << "compression";
    EXPECT_EQ(drawn[28], 8) << "bits per pixel";
    const Bytes rows = {2, 2, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(test::PixelData(drawn), rows);
}

// Every way of writing a pixel draws on the picture: saved, it shows what was written rather
// than the file it was read from, the row keeps no colour-table indexes, and the row counts as
// written since the last mark. Each way puts blue on the white middle row at (1, 1).
struct WayOfWriting {
    const char* name;
    std::function<void(TBitmap&)> write;
};

void PrintTo(const WayOfWriting& way, std::ostream* out) {
    *out << way.name;
}

class DrawnOnRunLengthPicture : public ::testing::TestWithParam<WayOfWriting> {};

TEST_P(DrawnOnRunLengthPicture, IsSavedAsWritten) {
    BmpBuilder b = Pal8();
    b.compression = 1;
    b.pixels = {5, 2, 0, 0, 5, 1, 0, 0, 2, 3, 3, 0, 0, 1};
    TBitmap picture = DecodeBmp(b.Build());
    const TColor blue = RgbColor(0, 0, 0xC8);
    ASSERT_EQ(At(picture, 1, 1), clWhite);
    ASSERT_NE(picture.KnownIndexes(1), nullptr);
    const TBitmap::RowMark mark = picture.MarkRows();

    GetParam().write(picture);
    ASSERT_EQ(At(picture, 1, 1), blue);
    EXPECT_EQ(picture.KnownIndexes(1), nullptr);
    const std::optional<TBitmap::RowSpan> written = picture.RowsWrittenSince(mark);
    ASSERT_TRUE(written);
    EXPECT_LE(written->first, 1);
    EXPECT_GE(written->last, 1);
    const TBitmap saved = DecodeBmp(test::ToBytes(EncodeBmp(picture)));
    EXPECT_EQ(At(saved, 1, 1), blue);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DrawnOnRunLengthPicture,
    ::testing::Values(
        WayOfWriting{"SetPixel", [](TBitmap& p) { p.SetPixel(1, 1, RgbColor(0, 0, 0xC8)); }},
        WayOfWriting{"ScanLine",
                     [](TBitmap& p) { p.ScanLine(1)[1] = TBitmap::ToPixel(RgbColor(0, 0, 0xC8)); }},
        WayOfWriting{
            "ScanLines",
            [](TBitmap& p) { p.ScanLines(1, 2)[1] = TBitmap::ToPixel(RgbColor(0, 0, 0xC8)); }},
        WayOfWriting{"CanvasFillRect",
                     [](TBitmap& p) {
                         p.Canvas().Brush.Color = RgbColor(0, 0, 0xC8);
                         p.Canvas().FillRect(1, 1, 2, 2);
                     }},
        WayOfWriting{"CanvasLine",
                     [](TBitmap& p) {
                         p.Canvas().Pen.Color = RgbColor(0, 0, 0xC8);
                         p.Canvas().MoveTo(1, 1);
                         p.Canvas().LineTo(3, 1);
                     }},
        WayOfWriting{"CanvasFloodFill",
                     [](TBitmap& p) {
                         p.Canvas().Brush.Color = RgbColor(0, 0, 0xC8);
                         p.Canvas().FloodFill(1, 1, clBlack);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawing on a picture with fewer colours puts the nearest colour it holds, so the file
// saved shows exactly what was drawn.
TEST(NearestColorTest, TableEntryDrawnAndSaved) {
    TBitmap picture = DecodeBmp(Pal8().Build());
    picture.Canvas().Brush.Color = RgbColor(0xFF, 0x10, 0x10);
    picture.Canvas().FillRect(0, 0, 2, 1);
    picture.Canvas().Pen.Color = RgbColor(0x10, 0x10, 0xF0);
    picture.Canvas().MoveTo(0, 1);
    picture.Canvas().LineTo(5, 1);
    EXPECT_EQ(At(picture, 1, 0), RgbColor(0xC8, 0, 0));
    EXPECT_EQ(At(picture, 4, 1), RgbColor(0, 0, 0xC8));
    const TBitmap reopened = DecodeBmp(test::ToBytes(EncodeBmp(picture)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(reopened, x, y), At(picture, x, y)) << x << ", " << y;
}

// Pixels that are no colour of the table, put there without drawing, are saved as their
// nearest entry, and the colours of the table as their first entry.
TEST(NearestColorTest, PixelsOutsideTheTableSavedAsTheNearestEntry) {
    BmpBuilder b = Pal8();
    b.colorTable = {0xFFFFFF, 0xC80000, 0x0000C8, 0xC80000};
    TBitmap picture = DecodeBmp(b.Build());
    TBitmap::Pixel32* row = picture.ScanLine(0);
    row[0] = TBitmap::ToPixel(clBlack);
    row[1] = TBitmap::ToPixel(RgbColor(0xF0, 0x10, 0x10));
    row[2] = TBitmap::ToPixel(RgbColor(0xC8, 0, 0));
    row[3] = TBitmap::ToPixel(RgbColor(0x10, 0x10, 0xB0));
    row[4] = TBitmap::ToPixel(clBlack);
    const Bytes pixels = test::PixelData(test::ToBytes(EncodeBmp(picture)));
    // The top row is stored last. Black lies as near to red as to blue: the first, red.
    EXPECT_EQ(Bytes(pixels.begin() + 16, pixels.begin() + 21), (Bytes{1, 1, 1, 2, 1}));
}

// Each of 256 colours of a full table, scattered through the colour cube so that many of them
// share a slot of the writer's hash table, is written as its own entry from a row drawn on.
TEST(NearestColorTest, EveryColourOfAFullTableWrittenAsItsEntry) {
    TBitmapFormat format;
    format.BitsPerPixel = 8;
    std::uint32_t state = 12345;
    for (int i = 0; i < 256; ++i) {
        state = state * 1103515245u + 12345u;
        format.ColorTable.push_back((state >> 8) & 0xFFFFFF);
    }
    TBitmap picture(256, 1);
    picture.SetFormat(format);
    for (int x = 0; x < 256; ++x)
        picture.SetPixel(x, 0, format.ColorTable[static_cast<std::size_t>(x)]);
    const Bytes pixels = test::PixelData(test::ToBytes(EncodeBmp(picture)));
    Bytes expected(256);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(pixels, expected);
}

TEST(NearestColorTest, ChannelsRoundedToTheirMasks) {
    BmpBuilder b = Make(16, 3, {}, 3, {0xF800, 0x07E0, 0x001F});
    TBitmap picture = DecodeBmp(b.Build());
    picture.Canvas().Brush.Color = RgbColor(0xB9, 0x19, 0x03);
    picture.Canvas().FloodFill(0, 0, RgbColor(1, 2, 3));
    // 0xB9 → 22 of 31 → 0xB5; 0x19 → 6 of 63 → 0x18; 0x03 → 0 → 0.
    EXPECT_EQ(At(picture, 2, 2), RgbColor(0xB5, 0x18, 0x00));
    const TBitmap reopened = DecodeBmp(test::ToBytes(EncodeBmp(picture)));
    EXPECT_EQ(At(reopened, 2, 2), RgbColor(0xB5, 0x18, 0x00));
}

TEST(NearestColorTest, DeepPicturesTakeEveryColour) {
    TBitmap picture = DecodeBmp(Make(24, 5, {}, 0, {}).Build());
    picture.Canvas().Brush.Color = RgbColor(0xB9, 0x19, 0x03);
    picture.Canvas().FillRect(0, 0, 5, 3);
    EXPECT_EQ(At(picture, 0, 0), RgbColor(0xB9, 0x19, 0x03));
}

} // namespace
} // namespace kvarnet
