// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// An independent reader at hand: Qt's own BMP reader loads every file the writer makes with
// the same pixels, and reads the good files of the BMP suite as this reader does.

#include "BmpBuilder.h"
#include "drawing/MaskChannel.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpLayout.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;

QImage QtRead(const ByteBuffer& file) {
    return QImage::fromData(reinterpret_cast<const uchar*>(file.data()),
                            static_cast<int>(file.size()), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ. Of channels narrower than 8 bits only the bits the file holds count:
// this Qt widens them by shifting (5-bit 31 reads as 248), the reader by repeating the bits
// (31 reads as 255), as the BMP suite's reference pictures do.
int DifferentPixels(const TBitmap& picture, const QImage& image) {
    if (image.width() != picture.Width() || image.height() != picture.Height())
        return -1;
    const TBitmapFormat& format = picture.Format();
    auto keep = [&](std::uint32_t mask) -> std::uint32_t {
        const MaskChannel channel = MaskChannel::Of(mask);
        return format.BitsPerPixel == 16 && channel.bits < 8 ? (0xFFu << (8 - channel.bits)) & 0xFF
                                                             : 0xFF;
    };
    const std::uint32_t kept =
        keep(format.RedMask) << 16 | keep(format.GreenMask) << 8 | keep(format.BlueMask);
    int different = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            different +=
                (image.pixel(x, y) & kept) != (TBitmap::ToPixel(picture.Pixel(x, y)) & kept);
    return different;
}

// A picture in the given format with a diagram drawn on it in colours it must round.
TBitmap Drawn(TBitmapFormat format, THeaderKind header = THeaderKind::hkInfo) {
    auto layout = std::make_shared<BmpLayout>();
    layout->BitFields = LayoutOf(format).BitFields;
    layout->Header = header;
    format.File = std::move(layout);
    TBitmap picture(37, 23, clWhite);
    picture.SetFormat(format);
    picture.Canvas().Brush.Color = clWhite;
    picture.Canvas().FillRect(0, 0, 37, 23);
    picture.Canvas().Brush.Color = RgbColor(200, 30, 90);
    picture.Canvas().Ellipse(2, 2, 30, 20);
    picture.Canvas().Pen.Color = RgbColor(10, 150, 250);
    picture.Canvas().MoveTo(0, 22);
    picture.Canvas().LineTo(36, 0);
    return picture;
}

TBitmapFormat Indexed(int bits, std::size_t colours) {
    TBitmapFormat format;
    format.BitsPerPixel = bits;
    for (std::size_t i = 0; i < colours; ++i)
        format.ColorTable.push_back(RgbColor(static_cast<std::uint8_t>(i * 37),
                                             static_cast<std::uint8_t>(255 - i * 11),
                                             static_cast<std::uint8_t>(i * 90)));
    format.ColorTable.back() = clWhite;
    return format;
}

TBitmapFormat Masked(int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, bool fields) {
    TBitmapFormat format;
    format.BitsPerPixel = bits;
    format.RedMask = r;
    format.GreenMask = g;
    format.BlueMask = b;
    auto layout = std::make_shared<BmpLayout>();
    layout->BitFields = fields;
    format.File = std::move(layout);
    return format;
}

TEST(QtReaderTest, ReadsWhatWeWriteWithTheSamePixels) {
    const std::pair<const char*, TBitmap> pictures[] = {
        {"new", Drawn({})},
        {"1 bit", Drawn(Indexed(1, 2))},
        {"4 bits", Drawn(Indexed(4, 16))},
        {"4 bits, short table", Drawn(Indexed(4, 6))},
        {"8 bits", Drawn(Indexed(8, 256))},
        {"8 bits, core header", Drawn(Indexed(8, 256), THeaderKind::hkCore)},
        {"16 bits 5-5-5", Drawn(Masked(16, 0x7C00, 0x03E0, 0x001F, false))},
        {"16 bits 5-6-5", Drawn(Masked(16, 0xF800, 0x07E0, 0x001F, true))},
        {"24 bits, core header", Drawn({}, THeaderKind::hkCore)},
        {"32 bits", Drawn(Masked(32, 0xFF0000, 0xFF00, 0xFF, false))},
        {"32 bits, masks", Drawn(Masked(32, 0xFF, 0xFF00, 0xFF0000, true))},
    };
    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        const ByteBuffer file = EncodeBmp(picture);
        EXPECT_EQ(DifferentPixels(picture, QtRead(file)), 0);
        EXPECT_EQ(DifferentPixels(DecodeBmp(file), QtRead(file)), 0);
    }
}

// Qt's reader honours the pixel offset of a deep picture whose header declares a colour
// table the file does not hold.
TEST(QtReaderTest, DeclaredButAbsentTablesReadAsQtReadsThem) {
    for (const test::DeclaredTableCase& c : test::DeclaredButAbsentTables()) {
        SCOPED_TRACE(c.name);
        const test::Bytes bytes = c.file.Build();
        const ByteBuffer file(bytes.begin(), bytes.end());
        const QImage image = QtRead(file);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(DifferentPixels(DecodeBmp(file), image), 0);
    }
}

TEST(QtReaderTest, GoodSuiteFilesReadAsQtReadsThem) {
    const fs::path good = fs::path(KVARNET_BMPSUITE) / "g";
    if (!fs::is_directory(good))
        GTEST_SKIP() << "BMP suite not found at " << good;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(good)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const ByteBuffer file(std::istreambuf_iterator<char>(in), {});
        const QImage image = QtRead(file);
        if (image.isNull())
            continue;
        EXPECT_EQ(DifferentPixels(DecodeBmp(file), image), 0);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

} // namespace
} // namespace kvarnet
