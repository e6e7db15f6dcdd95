// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening reads a file and saving writes one a piece at a time. Whatever the piece's size and
// however the file is laid out, opening gives the picture, format or refusal of decoding the
// whole file at once, and saving the bytes of encoding it at once; an uncompressed file is
// never read or written more than a piece at a time.

#include "BmpBuilder.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpHeader.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;
using test::BmpBuilder;
using test::Bytes;

const fs::path kSuite = KVARNET_BMPSUITE;

// A file in memory read in order; `stopAt` cuts it short there, as a file another program
// shortens while it is read.
class Reader {
public:
    explicit Reader(const Bytes& file, std::size_t stopAt = SIZE_MAX)
        : file_(file), end_(std::min(stopAt, file.size())) {}

    std::size_t operator()(std::uint8_t* into, std::size_t size) {
        const std::size_t given = std::min(size, end_ - at_);
        std::copy_n(file_.data() + at_, given, into);
        at_ += given;
        largest_ = std::max(largest_, size);
        return given;
    }

    // The most bytes asked for at once.
    std::size_t Largest() const { return largest_; }

private:
    const Bytes& file_;
    std::size_t end_;
    std::size_t at_ = 0;
    std::size_t largest_ = 0;
};

// What decoding gives: a picture or a refusal.
struct Outcome {
    std::optional<TBitmap> picture;
    std::string error;
};

template <typename Decode>
Outcome OutcomeOf(Decode decode) {
    Outcome outcome;
    try {
        outcome.picture.emplace(decode());
    } catch (const Error& error) {
        outcome.error = error.what();
    }
    return outcome;
}

void ExpectSame(const Outcome& pieces, const Outcome& whole) {
    ASSERT_EQ(pieces.error, whole.error);
    if (!whole.picture)
        return;
    ASSERT_TRUE(pieces.picture);
    EXPECT_EQ(pieces.picture->Width(), whole.picture->Width());
    EXPECT_TRUE(SamePixels(*pieces.picture, *whole.picture));
    EXPECT_TRUE(pieces.picture->Format() == whole.picture->Format());
}

// Piece sizes: the editor's; a few rows of the suite's files; less than a row of most of
// them; too small for any header, so that the whole file is read.
constexpr std::size_t kPieces[] = {kBmpPieceBytes, 1024, 100, 20};

// A limit that lets the suite's pictures through but not its giant ones.
constexpr std::size_t kLimit = std::size_t{1} << 24;

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every file of the suite: good, questionable and bad.
std::vector<fs::path> SuiteFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& entry : fs::directory_iterator(kSuite / folder))
            files.push_back(entry.path());
    return files;
}

TEST(BmpPieceReaderTest, EverySuiteFileDecodesAsWhole) {
    if (!fs::is_directory(kSuite / "g"))
        GTEST_SKIP() << "BMP suite not found at " << kSuite;
    int files = 0;
    for (const fs::path& path : SuiteFiles()) {
        const Bytes file = ReadFile(path);
        const Outcome whole = OutcomeOf([&] { return DecodeBmp(file, kLimit); });
        for (const std::size_t piece : kPieces) {
            SCOPED_TRACE(path.string() + " in pieces of " + std::to_string(piece));
            Reader reader(file);
            ExpectSame(
                OutcomeOf([&] { return DecodeBmp(file.size(), std::ref(reader), kLimit, piece); }),
                whole);
        }
        ++files;
    }
    EXPECT_GT(files, 50);
}

// Uncompressed 24-bit rows of 8 pixels, 24 bytes each, in a file read in pieces of 64
// bytes: a row often straddles two pieces.
struct LayoutCase {
    const char* name;
    BmpBuilder file;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

BmpBuilder Rows(int height, std::size_t pixelBytes) {
    BmpBuilder b;
    b.width = 8;
    b.height = height;
    for (std::size_t i = 0; i < pixelBytes; ++i)
        b.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    return b;
}

BmpBuilder With(BmpBuilder b, auto change) {
    change(b);
    return b;
}

class Layouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, DecodeAsWhole) {
    const Bytes file = GetParam().file.Build();
    const Outcome whole = OutcomeOf([&] { return DecodeBmp(file); });
    ASSERT_TRUE(whole.picture) << whole.error;
    Reader reader(file);
    ExpectSame(OutcomeOf([&] { return DecodeBmp(file.size(), std::ref(reader), kLimit, 64); }),
               whole);
    const BmpBuilder& b = GetParam().file;
    EXPECT_LE(
        reader.Largest(),
        std::max<std::uint64_t>(64, BmpRowBytes(static_cast<std::uint64_t>(b.width), b.bitCount)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Layouts,
    testing::Values(
        LayoutCase{"bottomUp", Rows(20, 480)}, LayoutCase{"topDown", Rows(-20, 480)},
        // The pixel data end inside row 13 and after row 19: the rest reads as zero bytes.
        LayoutCase{"cutInsideARow", Rows(20, 13 * 24 + 5)},
        LayoutCase{"cutAfterARow", Rows(20, 19 * 24)},
        // The declared image size is smaller than the file's pixel data: the bytes after it
        // are not the picture's.
        LayoutCase{"imageSizeShort", With(Rows(20, 480), [](BmpBuilder& b) { b.imageSize = 100; })},
        // More bytes than the rows take, and bytes between the header and the pixels.
        LayoutCase{"trailingBytes", Rows(20, 480 + 300)},
        LayoutCase{"gapBeforePixels", With(Rows(20, 480), [](BmpBuilder& b) { b.gap = 70; })},
        LayoutCase{"gapAndImageSizeShort", With(Rows(20, 480 + 300),
                                                [](BmpBuilder& b) {
                                                    b.gap = 70;
                                                    b.imageSize = 100;
                                                })},
        // Rows wider than the piece: the piece grows to one row.
        LayoutCase{"rowWiderThanPiece", With(Rows(3, 3 * 90), [](BmpBuilder& b) { b.width = 30; })},
        LayoutCase{"indexed8", With(Rows(20, 20 * 8),
                                    [](BmpBuilder& b) {
                                        b.bitCount = 8;
                                        b.colorTable = {0x000000, 0xFF0000};
                                        b.colorsUsed = 2;
                                    })}),
    [](const auto& info) { return std::string(info.param.name); });

// A file shortened by another program while it is read opens as the part that was read.
TEST(BmpPieceReaderTest, FileEndingEarlyDecodesAsFarAsItGoes) {
    const Bytes file = Rows(20, 480).Build();
    for (const std::size_t stop : {54U + 13 * 24 + 5, 54U + 19 * 24, 54U + 7, 30U, 0U}) {
        SCOPED_TRACE("stopped at " + std::to_string(stop));
        const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(stop));
        Reader reader(file, stop);
        ExpectSame(OutcomeOf([&] { return DecodeBmp(file.size(), std::ref(reader), kLimit, 64); }),
                   OutcomeOf([&] { return DecodeBmp(part); }));
    }
}

// Pixel data that end inside a row: the rest of that row and every later one read as zero
// bytes, whether the file is read whole or in pieces.
TEST(BmpPieceReaderTest, PixelDataEndingInsideARow) {
    const Bytes file = Rows(20, 13 * 24 + 5).Build();
    Reader reader(file);
    const TBitmap pieces = DecodeBmp(file.size(), std::ref(reader), kLimit, 64);
    const TBitmap whole = DecodeBmp(file);
    for (const TBitmap* picture : {&pieces, &whole}) {
        // Bottom-up: stored row 13 is y = 6, its first pixel whole and the second cut.
        const std::size_t cut = 13 * 24;
        EXPECT_EQ(picture->Pixel(0, 6), RgbColor(static_cast<std::uint8_t>((cut + 2) * 37 + 11),
                                                 static_cast<std::uint8_t>((cut + 1) * 37 + 11),
                                                 static_cast<std::uint8_t>(cut * 37 + 11)));
        EXPECT_EQ(picture->Pixel(1, 6), RgbColor(0, static_cast<std::uint8_t>((cut + 4) * 37 + 11),
                                                 static_cast<std::uint8_t>((cut + 3) * 37 + 11)));
        EXPECT_EQ(picture->Pixel(2, 6), clBlack);
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(picture->Pixel(0, y), clBlack) << "y " << y;
    }
}

// A file that ends in the gap before its pixels, beyond the first piece, has none of them:
// every row reads as zero bytes.
TEST(BmpPieceReaderTest, FileEndingBeforeItsPixels) {
    const Bytes file = With(Rows(20, 480), [](BmpBuilder& b) { b.gap = 70; }).Build();
    Reader reader(file, 100);
    const Outcome outcome =
        OutcomeOf([&] { return DecodeBmp(file.size(), std::ref(reader), kLimit, 64); });
    ASSERT_TRUE(outcome.picture) << outcome.error;
    EXPECT_TRUE(SamePixels(*outcome.picture, TBitmap(8, 20, clBlack)));
}

// A picture larger than the limit is refused before its rows are read.
TEST(BmpPieceReaderTest, PictureTooLargeRefusedFirst) {
    const Bytes file = Rows(20, 480).Build();
    Reader reader(file);
    const Outcome outcome =
        OutcomeOf([&] { return DecodeBmp(file.size(), std::ref(reader), 8 * 19 * 4, 64); });
    EXPECT_EQ(outcome.error, "System Error.  Code: 12.\r\n" + std::string(std::strerror(ENOMEM)));
    EXPECT_EQ(reader.Largest(), 64U);
}

// Saving: every file of the suite that opens, at its own depth and header, and a picture of
// each depth the program makes, are written in pieces of the editor's size, of a few rows,
// and smaller than a row, and give EncodeBmp's bytes.
std::vector<TBitmap> PicturesToSave() {
    std::vector<TBitmap> pictures;
    if (fs::is_directory(kSuite / "g")) {
        for (const auto& entry : fs::directory_iterator(kSuite / "g"))
            pictures.push_back(DecodeBmp(ReadFile(entry.path()), kLimit));
    }
    TBitmap made(37, 5, clRed);
    made.SetPixel(36, 4, clBlue);
    pictures.emplace_back(made);
    pictures.emplace_back(0, 0);
    return pictures;
}

TEST(BmpPieceWriterTest, PiecesMakeTheWholeFile) {
    for (const TBitmap& picture : PicturesToSave()) {
        const ByteBuffer whole = EncodeBmp(picture);
        for (const std::size_t piece : {kBmpPieceBytes, std::size_t{1024}, std::size_t{1}}) {
            SCOPED_TRACE(std::to_string(picture.Width()) + " x " +
                         std::to_string(picture.Height()) + " at " +
                         std::to_string(picture.Format().BitsPerPixel) + " bits in pieces of " +
                         std::to_string(piece));
            const BmpEncoding encoding(picture, piece);
            ByteBuffer written;
            std::size_t largest = 0;
            ASSERT_TRUE(encoding.WriteTo([&](const std::uint8_t* bytes, std::size_t size) {
                written.insert(written.end(), bytes, bytes + size);
                largest = std::max(largest, size);
                return true;
            }));
            EXPECT_EQ(encoding.Size(), whole.size());
            ASSERT_EQ(written.size(), whole.size());
            EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin()));
            if (!KeptFileOf(picture.Format())) {
                const std::size_t row =
                    BmpRowBytes(static_cast<std::uint64_t>(picture.Width()), 32);
                EXPECT_LE(largest, std::max({piece, row, std::size_t{14 + 40 + 12 + 256 * 4}}));
            }
        }
    }
}

// A writer that fails is not called again, and the file can be written again afterwards.
TEST(BmpPieceWriterTest, StopsAtTheFirstFailedWrite) {
    const TBitmap picture(300, 300, clGreen);
    const BmpEncoding encoding(picture, 4096);
    int calls = 0;
    EXPECT_FALSE(encoding.WriteTo([&](const std::uint8_t*, std::size_t) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    ByteBuffer written;
    ASSERT_TRUE(encoding.WriteTo([&](const std::uint8_t* bytes, std::size_t size) {
        written.insert(written.end(), bytes, bytes + size);
        return true;
    }));
    EXPECT_TRUE(written == EncodeBmp(picture));
}

// A picture read from a file of 8 bits or fewer keeps the file's colour-table indexes and writes
// the rows not drawn on since from them: an untouched picture is written back byte for byte,
// though its table holds a colour twice (a lookup would take the first entry for both), and
// after any kind of drawing it is still saved as it shows.
struct DrawingCase {
    const char* name;
    void (*draw)(TBitmap&);
};

void PrintTo(const DrawingCase& c, std::ostream* out) {
    *out << c.name;
}

// 40 × 30 pixels of `bits` bits over a full table of grey levels from black to white, one
// colour held twice: entries 7 and 200 of 256, 7 and 12 of 16, both entries of 2 (white). The
// pixels use both, with a frame of entry 0 around a field of changing indexes.
Bytes IndexedFile(int bits) {
    const std::uint32_t entries = 1u << bits;
    const std::uint32_t first = bits == 1 ? 1 : 7;
    const std::uint32_t twin = bits == 8 ? 200 : bits == 4 ? 12 : 0;
    BmpBuilder b;
    b.width = 40;
    b.height = 30;
    b.bitCount = static_cast<std::uint16_t>(bits);
    for (std::uint32_t i = 0; i < entries; ++i)
        b.colorTable.push_back((i == twin ? first : i) * (0xFFFFFF / (entries - 1)));
    const std::size_t rowBytes = BmpRowBytes(40, static_cast<unsigned>(bits));
    const int perByte = 8 / bits;
    for (int y = 0; y < 30; ++y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t index = x == 0 || y == 0 || x == 39 || y == 29 ? 0
                                        : (x * 7 + y * 13) % 3 == 0            ? twin
                                        : bits == 8                            ? 7 + (x * y) % 240
                                                                               : (x * y) % entries;
            row[x / perByte] |= static_cast<std::uint8_t>(index << (8 - bits * (x % perByte + 1)));
        }
        b.pixels.insert(b.pixels.end(), row.begin(), row.end());
    }
    return b.Build();
}

// The indexes kept of every file of 8 bits or fewer of the suite, uncompressed or run-length
// encoded (runs, literal pixels, skipped pixels, rows ended early), show the picture's own
// pixels.
TEST(KeptIndexesTest, ShowThePixels) {
    if (!fs::is_directory(kSuite / "g"))
        GTEST_SKIP() << "BMP suite not found at " << kSuite;
    int pictures = 0;
    for (const fs::path& path : SuiteFiles()) {
        const Bytes file = ReadFile(path);
        const Outcome outcome = OutcomeOf([&] { return DecodeBmp(file, kLimit); });
        if (!outcome.picture || outcome.picture->Format().BitsPerPixel > 8)
            continue;
        SCOPED_TRACE(path.string());
        const TBitmap& picture = *outcome.picture;
        const std::vector<TColor>& table = picture.Format().ColorTable;
        for (int y = 0; y < picture.Height(); ++y) {
            const std::uint8_t* indexes = picture.KnownIndexes(y);
            ASSERT_TRUE(indexes) << "row " << y;
            for (int x = 0; x < picture.Width(); ++x) {
                ASSERT_LT(indexes[x], table.size());
                ASSERT_EQ(table[indexes[x]], picture.Pixel(x, y)) << x << ", " << y;
            }
        }
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

class KeptIndexes : public testing::TestWithParam<std::tuple<int, DrawingCase>> {};

TEST_P(KeptIndexes, SavedAsItShows) {
    const auto& [bits, drawing] = GetParam();
    const Bytes file = IndexedFile(bits);
    TBitmap picture = DecodeBmp(file);
    ASSERT_TRUE(picture.KnownIndexes(0));
    // The pixels after the headers and the table are the file's own.
    const ByteBuffer untouched = EncodeBmp(picture);
    const std::ptrdiff_t pixels = 14 + 40 + (std::ptrdiff_t{1} << bits) * 4;
    EXPECT_TRUE(
        std::equal(untouched.begin() + pixels, untouched.end(), file.begin() + pixels, file.end()));

    drawing.draw(picture);
    const TBitmap saved = DecodeBmp(EncodeBmp(picture));
    EXPECT_TRUE(SamePixels(saved, picture));
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, KeptIndexes,
    testing::Combine(testing::Values(1, 4, 8), testing::Values(DrawingCase{"floodFill",
                                [](TBitmap& p) {
                                    p.Canvas().Brush.Color = RgbColor(90, 90, 90);
                                    p.Canvas().FloodFill(5, 5, clBlack);
                                }},
                    DrawingCase{"hatchedFill",
                                [](TBitmap& p) {
                                    p.Canvas().Brush.Color = RgbColor(30, 30, 30);
                                    p.Canvas().Brush.Style = TBrushStyle::bsFDiagonal;
                                    p.Canvas().FloodFill(20, 20, clBlack);
                                }},
                    // Steep and flat, inside the picture and leaving it, up and down.
                    DrawingCase{"steepLineUp",
                                [](TBitmap& p) {
                                    p.Canvas().MoveTo(3, 27);
                                    p.Canvas().LineTo(9, 2);
                                }},
                    DrawingCase{"flatLineDown",
                                [](TBitmap& p) {
                                    p.Canvas().MoveTo(2, 3);
                                    p.Canvas().LineTo(37, 11);
                                }},
                    DrawingCase{"lineLeavingThePicture",
                                [](TBitmap& p) {
                                    p.Canvas().MoveTo(-10, 40);
                                    p.Canvas().LineTo(50, -5);
                                }},
                    DrawingCase{"wideLine",
                                [](TBitmap& p) {
                                    p.Canvas().Pen.SetWidth(3);
                                    p.Canvas().MoveTo(5, 5);
                                    p.Canvas().LineTo(30, 20);
                                }},
                    DrawingCase{"ellipse", [](TBitmap& p) { p.Canvas().Ellipse(4, 6, 30, 25); }},
                    DrawingCase{"fillRect",
                                [](TBitmap& p) {
                                    p.Canvas().Brush.Color = clWhite;
                                    p.Canvas().FillRect(10, 12, 20, 14);
                                }},
                    DrawingCase{"setPixel", [](TBitmap& p) { p.SetPixel(39, 29, clWhite); }},
                    DrawingCase{"newFormat",
                                [](TBitmap& p) {
                                    // The same colours in the opposite order: each index now means
                                    // another colour.
                                    TBitmapFormat format = p.Format();
                                    std::reverse(format.ColorTable.begin(),
                                                 format.ColorTable.end());
                                    p.SetFormat(format);
                                }},
                    DrawingCase{"movedAndAssigned",
                                [](TBitmap& p) {
                                    TBitmap moved(std::move(p));
                                    moved.SetPixel(1, 1, clWhite);
                                    // A moved-from bitmap takes new content.
                                    p.Assign(std::move(moved)); // NOLINT(bugprone-use-after-move)
                                }})),
    [](const auto& info) {
        return "bits" + std::to_string(std::get<0>(info.param)) + "_" +
               std::get<1>(info.param).name;
    });

} // namespace
} // namespace kvarnet
