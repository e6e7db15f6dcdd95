// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a picture when memory runs out: whichever allocation fails, the reading buffer or
// the picture itself, the open fails with the system error of code 12 and the picture on
// the surface stays as it was.

#include "AllocationFailures.h"
#include "drawing/Error.h"
#include "drawing/TPicture.h"
#include "files/BmpEncoder.h"
#include "files/BmpFile.h"
#include "files/FileErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <optional>
#include <unistd.h>

namespace kvarnet {
namespace {

struct MemoryCase {
    const char* name;
    // The picture's side, at 24 bits.
    int side;
    // Allocations of at least this many bytes fail.
    std::size_t failFrom;
};

void PrintTo(const MemoryCase& failure, std::ostream* out) {
    *out << failure.name;
}

class OpenOutOfMemory : public testing::TestWithParam<MemoryCase> {};

// The message of the error `action` throws while allocations of at least `failFrom` bytes
// fail, and in `defect` its defect where it is a file error; "(no error)" when it throws none.
std::string ErrorWithAllocationsFrom(std::size_t failFrom, const std::function<void()>& action,
                                     std::optional<FileDefect>& defect) {
    std::string message = "(no error)";
    FailAllocationsFrom(failFrom);
    try {
        action();
    } catch (const FileError& error) {
        message = error.what();
        defect = error.Defect();
    } catch (const Error& error) {
        message = error.what();
    } catch (const std::exception& error) {
        message = std::string("other: ") + error.what();
    }
    FailAllocationsFrom(0);
    return message;
}

TEST_P(OpenOutOfMemory, GivesTheSystemErrorOfCode12) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kvarnet-memory-" + std::to_string(::getpid()) + ".bmp"))
                                 .string();
    {
        const ByteBuffer bytes = EncodeBmp(TBitmap(GetParam().side, GetParam().side, clBlue));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    TPicture surface;
    surface.Install(TBitmap(2, 2, clRed));
    const TBitmap& picture = *surface.Current();
    std::optional<FileDefect> defect;
    const std::string message = ErrorWithAllocationsFrom(
        GetParam().failFrom, [&] { LoadBmpFile(path, surface); }, defect);
    std::filesystem::remove(path);
    EXPECT_EQ(message, "System Error.  Code: 12.\r\n" + std::string(std::strerror(ENOMEM)));
    EXPECT_EQ(defect, FileDefect::OutOfMemory);
    EXPECT_EQ(surface.Current(), &picture);
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Pixel(1, 1), clRed);
}

INSTANTIATE_TEST_SUITE_P(Allocation, OpenOutOfMemory,
                         // A file of 30 kB and a picture of 40 kB; a file of 1.08 MB and a
                         // picture of 1.44 MB.
                         testing::Values(MemoryCase{"fileBuffer", 100, 20 * 1000},
                                         MemoryCase{"picture", 600, 1200 * 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes of a file that does not fit in memory (bmpconv info reads them so): the system
// error of code 12, not an exception of the library's own.
TEST(ReadFileBytesMemory, GivesTheSystemErrorOfCode12) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kvarnet-bytes-" + std::to_string(::getpid()) + ".bmp"))
                                 .string();
    std::ofstream(path, std::ios::binary) << std::string(100 * 1000, 'b');
    std::optional<FileDefect> defect;
    const std::string message = ErrorWithAllocationsFrom(
        50 * 1000, [&] { (void)ReadFileBytes(path); }, defect);
    std::filesystem::remove(path);
    EXPECT_EQ(message, "System Error.  Code: 12.\r\n" + std::string(std::strerror(ENOMEM)));
    EXPECT_EQ(defect, FileDefect::OutOfMemory);
}

// An uncompressed file is read a piece at a time, never whole: a 32-bit picture of 300 × 300
// opens while no block as large as its file can be had, though its own pixels take only the
// 54 bytes of the headers less. A file with padding after its pixels opens the same way.
TEST(OpenMemory, UncompressedFileNeverHeldWhole) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kvarnet-pieces-" + std::to_string(::getpid()) + ".bmp"))
                                 .string();
    TBitmap source(300, 300, clBlue);
    TBitmapFormat format;
    format.BitsPerPixel = 32;
    format.RedMask = 0xFF0000;
    format.GreenMask = 0xFF00;
    format.BlueMask = 0xFF;
    source.SetFormat(format);
    for (const std::size_t padding : {std::size_t{0}, std::size_t{2} << 20}) {
        ByteBuffer bytes = EncodeBmp(source);
        bytes.resize(bytes.size() + padding, 0);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::string message = "(no error)";
        FailAllocationsFrom(300 * 300 * 4 + 1);
        try {
            const TBitmap picture = ReadBmpFile(path);
            EXPECT_EQ(picture.Pixel(299, 299), clBlue);
        } catch (const std::exception& error) {
            message = error.what();
        }
        FailAllocationsFrom(0);
        EXPECT_EQ(message, "(no error)") << "padding " << padding;
    }
    std::filesystem::remove(path);
}

// Saving when memory runs out: whichever allocation fails, the file saved over keeps its old
// content and nothing is left beside it, whether it is replaced or, having a second name,
// written in place; all that writing needs is had before the first byte is written.
TEST(SaveMemory, FailedAllocationLeavesTheOldFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kvarnet-save-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "picture.bmp").string();
    // A file of several pieces.
    const TBitmap picture(300, 300, clBlue);
    const ByteBuffer fresh = EncodeBmp(picture);
    const std::string old(5000, 'o');
    const auto content = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const bool secondName : {false, true}) {
        for (int allowed = 0;; ++allowed) {
            ASSERT_LT(allowed, 500);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            std::ofstream(path, std::ios::binary) << old;
            if (secondName)
                std::filesystem::create_hard_link(path, folder / "second.bmp");
            bool saved = false;
            try {
                const AllocationsFailAfter failing(allowed);
                SaveBmpFile(picture, path);
                saved = true;
            } catch (const std::bad_alloc&) {
            }
            const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
            EXPECT_EQ(files, secondName ? 2 : 1) << "allocation " << allowed;
            if (saved) {
                EXPECT_EQ(content(), std::string(fresh.begin(), fresh.end()));
                break;
            }
            ASSERT_EQ(content(), old) << "allocation " << allowed << " failed";
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kvarnet
