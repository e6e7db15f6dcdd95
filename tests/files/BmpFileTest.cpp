// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening and saving picture files: an open fills the surface's picture slot and a failed
// one leaves the slot as it was, a save writes the picture's file, and the messages name the
// file and the reason. How a save replaces the file is FileReplaceTest's.

#include "files/BmpFile.h"

#include "BmpBuilder.h"
#include "FolderTest.h"
#include "drawing/TCanvas.h"
#include "drawing/TPicture.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

using BmpFileTest = test::FolderTest;

// A picture with a format of its own and a canvas whose state is not the fresh one.
TBitmap& Prepared(TBitmap& picture) {
    test::BmpBuilder b;
    b.width = 3;
    b.height = 2;
    b.bitCount = 8;
    b.colorTable = {0x102030, 0x405060};
    b.colorsUsed = 2;
    b.pixels = {0, 1, 0, 0, 1, 1, 0, 0};
    picture.Assign(DecodeBmp(b.Build()));
    picture.Canvas().Pen.Color = clRed;
    return picture;
}

TEST_F(BmpFileTest, OpenReplacesContentInTheSameObject) {
    TPicture surface;
    surface.Install(TBitmap(2, 2, clWhite));
    TBitmap& picture = surface.Bitmap();
    TCanvas* canvas = &picture.Canvas();
    picture.Canvas().Brush.Color = clLime;
    TBitmap saved;
    Prepared(saved);
    SaveBmpFile(saved, Path("a.bmp"));
    LoadBmpFile(Path("a.bmp"), surface);
    EXPECT_EQ(&surface.Bitmap(), &picture);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Format(), saved.Format());
    EXPECT_EQ(picture.Pixel(0, 0), saved.Pixel(0, 0));
    EXPECT_EQ(&picture.Canvas(), canvas);
    EXPECT_EQ(picture.Canvas().Brush.Color, clLime);
}

TEST_F(BmpFileTest, FailedOpenLeavesThePictureAsItWas) {
    const std::pair<const char*, Bytes> files[] = {
        {"short.bmp", Bytes(13, 'B')},
        {"notbm.bmp", Bytes(40, 'X')},
        {"big.bmp",
         [] {
             test::BmpBuilder b;
             b.width = 100000;
             b.height = 100000;
             return b.Build();
         }()},
    };
    for (const auto& [file, bytes] : files) {
        // A plain local: Clang 14 cannot capture a structured binding in a lambda.
        const char* const name = file;
        SCOPED_TRACE(name);
        TPicture surface;
        TBitmap& picture = Prepared(surface.Bitmap());
        const TBitmap before(picture);
        Write(Path(name), bytes);
        EXPECT_NE(ErrorOf([&] { LoadBmpFile(Path(name), surface); }), "(no error)");
        EXPECT_EQ(&surface.Bitmap(), &picture);
        EXPECT_EQ(picture.Width(), before.Width());
        EXPECT_EQ(picture.Height(), before.Height());
        EXPECT_EQ(picture.Format(), before.Format());
        EXPECT_EQ(picture.Pixel(1, 0), before.Pixel(1, 0));
        EXPECT_EQ(picture.Canvas().Pen.Color, clRed);
    }
}

// A slot that holds no picture yet (before anything is drawn) stays without one after a
// failed open, and takes the file's picture from a good one.
TEST_F(BmpFileTest, OpenIntoAnEmptySlot) {
    TPicture surface;
    Write(Path("notbm.bmp"), Bytes(40, 'X'));
    EXPECT_NE(ErrorOf([&] { LoadBmpFile(Path("notbm.bmp"), surface); }), "(no error)");
    EXPECT_TRUE(surface.Empty());
    TBitmap saved;
    SaveBmpFile(Prepared(saved), Path("a.bmp"));
    LoadBmpFile(Path("a.bmp"), surface);
    ASSERT_FALSE(surface.Empty());
    EXPECT_EQ(surface.Current()->Width(), 3);
    EXPECT_EQ(surface.Current()->Pixel(1, 0), saved.Pixel(1, 0));
}

TEST_F(BmpFileTest, OpenErrorsNameTheFile) {
    TPicture surface;
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(Path("none.bmp"), surface); }),
              "Cannot open file \"" + Path("none.bmp") + "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(folder_.string(), surface); }),
              "Cannot open file \"" + folder_.string() + "\". Is a directory");
    Write(Path("empty.bmp"), {});
    LoadBmpFile(Path("empty.bmp"), surface);
    ASSERT_FALSE(surface.Empty());
    EXPECT_TRUE(surface.Current()->Empty());
}

// A save writes the picture's file as the encoder makes it, an empty picture as an empty
// file, in place of whatever the file held before.
TEST_F(BmpFileTest, SaveWritesThePicturesFile) {
    TBitmap prepared;
    Prepared(prepared);
    const TBitmap empty;
    const TBitmap* const pictures[] = {&prepared, &empty};
    for (const TBitmap* picture : pictures) {
        SCOPED_TRACE(picture->Empty() ? "empty" : "prepared");
        Write(Path("a.bmp"), Bytes(5000, 'x'));
        SaveBmpFile(*picture, Path("a.bmp"));
        EXPECT_EQ(Read(Path("a.bmp")), test::ToBytes(EncodeBmp(*picture)));
        EXPECT_EQ(FilesInFolder(), 1u);
    }
    SaveBmpFile(empty, Path("empty.bmp"));
    EXPECT_TRUE(fs::exists(Path("empty.bmp")));
    EXPECT_EQ(fs::file_size(Path("empty.bmp")), 0u);
}

// Only plain files are opened: a pipe is refused at once instead of waiting for a writer, a
// device instead of being read without end, a socket, which cannot be opened, as what it is.
TEST_F(BmpFileTest, OpenRefusesWhatIsNoPlainFile) {
    ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
    const int listener = MakeSocket(Path("socket.bmp"));
    ASSERT_GE(listener, 0);
    std::vector<std::string> paths = {Path("pipe.bmp"), Path("socket.bmp")};
    if (fs::exists("/dev/zero"))
        paths.push_back("/dev/zero");
    for (const std::string& path : paths) {
        TPicture surface;
        surface.Install(TBitmap(2, 2, clRed));
        ::alarm(20);
        EXPECT_EQ(ErrorOf([&] { LoadBmpFile(path, surface); }),
                  "Cannot open file \"" + path + "\". Not a regular file");
        ::alarm(0);
        EXPECT_EQ(surface.Current()->Pixel(0, 0), clRed);
    }
    ::close(listener);
}

// A file that reports a size of 0 and yet has content is read to its end: opened, the text of
// /proc/self/status is no picture, and its bytes are all there.
TEST_F(BmpFileTest, FileReportingNoSizeIsReadToItsEnd) {
    const std::string status = "/proc/self/status";
    if (!fs::exists(status) || fs::file_size(status) != 0)
        GTEST_SKIP() << "no /proc/self/status of size 0";
    TPicture surface;
    surface.Install(TBitmap(2, 2, clRed));
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(status, surface); }), "Bitmap image is not valid");
    const ByteBuffer bytes = ReadFileBytes(status);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    EXPECT_NE(text.find("\nPid:"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

// A file cut short or grown by another program while it is being read opens or fails with
// an error, never with a crash.
TEST_F(BmpFileTest, FileCutShortWhileOpening) {
    TPicture surface;
    const Bytes whole = test::ToBytes(EncodeBmp(TBitmap(1000, 1000, clBlue)));
    Write(Path("moving.bmp"), whole);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) {
            ::truncate(Path("moving.bmp").c_str(), 100);
            ::truncate(Path("moving.bmp").c_str(), static_cast<off_t>(whole.size()));
        }
    }
    int opened = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string error = ErrorOf([&] { LoadBmpFile(Path("moving.bmp"), surface); });
        (error == "(no error)" ? opened : refused) += 1;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(opened + refused, 200);
}

} // namespace
} // namespace kvarnet
