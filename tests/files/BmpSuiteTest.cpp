// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The files of the BMP suite: every good file decodes to the right pixels, and every
// questionable or bad one is decoded or refused with one of the reader's messages, never
// with a fault (the sanitizer build runs these too). Skipped when the suite is absent.

#include "BmpBuilder.h"
#include "drawing/Error.h"
#include "drawing/MaskChannel.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The suite's path is fixed when the program is built; every test checks for its "g" folder before
// reading from it.
const fs::path kSuite = KVARNET_BMPSUITE;

// Reads the whole file as bytes. The stream's state is not checked, so a file that cannot be
// opened gives an empty vector rather than an exception.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TBitmap Decode(const std::string& name) {
    return DecodeBmp(ReadFile(kSuite / name));
}

// Directory order is unspecified, so the paths are sorted to make the order of files, and of their
// traces, the same on every run. A missing folder makes directory_iterator throw.
std::vector<fs::path> Files(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSuite / folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// GTEST_SKIP returns from the test body, so this must come first in each test. The caller's
// semicolon ends the streamed message, which is why the macro has no braces.
#define SKIP_WITHOUT_SUITE()                                                                       \
    if (!fs::is_directory(kSuite / "g"))                                                           \
    GTEST_SKIP() << "BMP suite not found at " << kSuite

// How a good file's picture relates to its reference file's.
enum class Relation {
    Same,       // the same pixels
    Recoloured, // the same picture through another colour table: one colour for each
    Quantized,  // the reference's colours rounded to the file's channel masks
    Grey,       // a grey picture of the same size
};

struct GoodFile {
    const char* file;
    const char* reference;
    Relation relation;
};

const GoodFile kGoodFiles[] = {
    {"g/pal1wb.bmp", "g/pal1.bmp", Relation::Same},
    {"g/pal1bg.bmp", "g/pal1.bmp", Relation::Recoloured},
    {"g/pal4rle.bmp", "g/pal4.bmp", Relation::Same},
    {"g/pal4gs.bmp", "g/pal4.bmp", Relation::Grey},
    {"g/pal8-0.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8os2.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8rle.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8topdown.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8v4.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8v5.bmp", "g/pal8.bmp", Relation::Same},
    {"g/pal8gs.bmp", "g/pal8.bmp", Relation::Grey},
    {"g/rgb24pal.bmp", "g/rgb24.bmp", Relation::Same},
    {"g/rgb32.bmp", "g/rgb24.bmp", Relation::Same},
    {"g/rgb32bf.bmp", "g/rgb24.bmp", Relation::Same},
    {"g/rgb32bfdef.bmp", "g/rgb24.bmp", Relation::Same},
    {"g/rgb16.bmp", "g/rgb24.bmp", Relation::Quantized},
    {"g/rgb16bfdef.bmp", "g/rgb24.bmp", Relation::Quantized},
    {"g/rgb16-565.bmp", "g/rgb24.bmp", Relation::Quantized},
    {"g/rgb16-565pal.bmp", "g/rgb24.bmp", Relation::Quantized},
};

// Every good file and its reference must be 127 by 64; the sizes are asserted first because the
// loops below index up to those bounds.
TEST(BmpSuiteTest, GoodFilesShowTheirReferencePicture) {
    SKIP_WITHOUT_SUITE();
    for (const GoodFile& good : kGoodFiles) {
        SCOPED_TRACE(good.file);
        const TBitmap picture = Decode(good.file);
        const TBitmap reference = Decode(good.reference);
        ASSERT_EQ(picture.Width(), 127);
        ASSERT_EQ(picture.Height(), 64);
        ASSERT_EQ(reference.Width(), 127);
        ASSERT_EQ(reference.Height(), 64);
        const TBitmapFormat& format = picture.Format();
        // These masks are used only by the Quantized case. Each reference channel is rounded to
        // the nearest value the decoded file's own mask can hold, so a 5-bit or 6-bit channel is
        // compared at its own precision.
        const MaskChannel red = MaskChannel::Of(format.RedMask);
        const MaskChannel green = MaskChannel::Of(format.GreenMask);
        const MaskChannel blue = MaskChannel::Of(format.BlueMask);
        // Maps each reference colour to the first picture colour seen for it. For Recoloured,
        // every later pixel of that reference colour must give the same colour: if white first
        // gave blue, every other white must be blue too. For Grey it only collects the distinct
        // greys.
        std::map<TColor, TColor> recolour;
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 127; ++x) {
                const TColor want = reference.Pixel(x, y);
                const TColor got = picture.Pixel(x, y);
                switch (good.relation) {
                case Relation::Same:
                    wrong += got != want;
                    break;
                case Relation::Recoloured:
                    // emplace leaves an existing entry as it is and returns it, so the comparison
                    // is against the first colour recorded, not the current one.
                    wrong += recolour.emplace(want, got).first->second != got;
                    break;
                case Relation::Quantized:
                    wrong += got != RgbColor(red.Nearest(RedOf(want)), green.Nearest(GreenOf(want)),
                                             blue.Nearest(BlueOf(want)));
                    break;
                case Relation::Grey:
                    // A grey pixel has three equal channels; the reference's colours play no part
                    // here.
                    wrong += RedOf(got) != GreenOf(got) || GreenOf(got) != BlueOf(got);
                    recolour.emplace(got, got);
                    break;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // A picture of a single colour would pass both the mapping check and the grey check, so at
        // least two distinct colours are required.
        if (good.relation == Relation::Recoloured || good.relation == Relation::Grey) {
            EXPECT_GT(recolour.size(), 1u);
        }
    }
}

// Facts of single files that the comparisons above do not show.
TEST(BmpSuiteTest, GoodFileFormats) {
    SKIP_WITHOUT_SUITE();
    EXPECT_EQ(Decode("g/pal8.bmp").Format().ColorTable.size(), 252u);
    EXPECT_EQ(LayoutOf(Decode("g/pal8os2.bmp").Format()).Header, THeaderKind::hkCore);
    EXPECT_EQ(Decode("g/pal4.bmp").Format().BitsPerPixel, 4);
    // The Recoloured comparison also passes when both tables are identical, so this checks that
    // the first pixel's colour really differs.
    EXPECT_EQ(Decode("g/pal1bg.bmp").Pixel(0, 0) != Decode("g/pal1.bmp").Pixel(0, 0), true);
    const TBitmap bits565 = Decode("g/rgb16-565.bmp");
    EXPECT_EQ(bits565.Format().GreenMask, 0x07E0u);
    EXPECT_TRUE(LayoutOf(bits565.Format()).BitFields);
    // A 16-bit file without bit fields decodes as 15-bit pixels.
    EXPECT_EQ(Decode("g/rgb16.bmp").PixelFormat(), TPixelFormat::pf15bit);
    const TBitmap odd = Decode("g/pal8w125.bmp");
    EXPECT_EQ(odd.Width(), 125);
    EXPECT_EQ(odd.Height(), 62);
    EXPECT_EQ(Decode("g/pal8nonsquare.bmp").Height(), 32);
}

// Read, written and read again: the same pixels and format; a run-length encoded file comes
// back byte for byte.
TEST(BmpSuiteTest, GoodFilesRoundTrip) {
    SKIP_WITHOUT_SUITE();
    // Every file in "g" is round-tripped, including files that are not in the table above.
    for (const fs::path& path : Files("g")) {
        SCOPED_TRACE(path.filename().string());
        const Bytes original = ReadFile(path);
        const TBitmap picture = DecodeBmp(original);
        const Bytes written = test::ToBytes(EncodeBmp(picture));
        const TBitmap again = DecodeBmp(written);
        ASSERT_EQ(again.Width(), picture.Width());
        ASSERT_EQ(again.Height(), picture.Height());
        int wrong = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                wrong += again.Pixel(x, y) != picture.Pixel(x, y);
        EXPECT_EQ(wrong, 0);
        // The formats must match as well, so the encoder has to keep the header kind, colour table
        // and masks, not just the pixels.
        EXPECT_EQ(again.Format(), picture.Format());
        // Only files whose names contain "rle" are compared byte for byte; the others need only
        // match in pixels and format.
        if (path.filename().string().find("rle") != std::string::npos) {
            EXPECT_EQ(written, original);
        }
    }
}

TEST(BmpSuiteTest, QuestionableAndBadFilesDecodedOrRefused) {
    SKIP_WITHOUT_SUITE();
    // These are the only messages accepted. An Error with any other text fails, and an exception
    // that is not an Error escapes and fails the whole test.
    const std::set<std::string> messages = {"Stream read error", "Bitmap image is not valid",
                                            "System Error.  Code: 12.\r\nCannot allocate memory"};
    int decoded = 0;
    for (const char* folder : {"q", "b"}) {
        for (const fs::path& path : Files(folder)) {
            SCOPED_TRACE(path.filename().string());
            try {
                const TBitmap picture = DecodeBmp(ReadFile(path));
                // A questionable file that decodes must also survive being encoded and decoded
                // again with its format unchanged.
                const TBitmap again = DecodeBmp(EncodeBmp(picture));
                EXPECT_EQ(again.Format(), picture.Format());
                ++decoded;
            } catch (const Error& error) {
                EXPECT_TRUE(messages.contains(error.what())) << error.what();
            }
        }
    }
    // At least one file from "q" or "b" must decode, so the test cannot pass by refusing
    // everything.
    EXPECT_GT(decoded, 0);
}

TEST(BmpSuiteTest, BadFilesRefusedForTheirReason) {
    SKIP_WITHOUT_SUITE();
    struct Case {
        const char* file;
        const char* message;
        FileDefect defect;
    };
    const Case cases[] = {
        {"b/badplanes.bmp", "Bitmap image is not valid", FileDefect::Planes},
        {"b/badbitcount.bmp", "Bitmap image is not valid", FileDefect::BitCount},
        {"b/badwidth.bmp", "Bitmap image is not valid", FileDefect::Size},
        {"b/rletopdown.bmp", "Bitmap image is not valid", FileDefect::TopDownRunLength},
        {"b/badpalettesize.bmp", "Stream read error", FileDefect::Truncated},
        {"b/reallybig.bmp", "System Error.  Code: 12.\r\nCannot allocate memory",
         FileDefect::PictureTooLarge},
    };
    // Each case must throw a FileError. Returning normally is reported as "decoded", and any other
    // exception type escapes the loop and fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Decode(c.file);
            ADD_FAILURE() << "decoded";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), c.message);
            // Defects are compared through their names, so a mismatch prints two readable names.
            EXPECT_STREQ(DefectName(error.Defect()), DefectName(c.defect));
        }
    }
}

} // namespace
} // namespace kvarnet
