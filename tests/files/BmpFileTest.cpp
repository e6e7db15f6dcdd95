// Opening and saving picture files: a failed open leaves the picture as it was, a failed
// save leaves the old file as it was, and the messages name the file and the reason.

#include "files/BmpFile.h"

#include "BmpBuilder.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

class BmpFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kvarnet-files-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    static void Write(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& error) {
            return error.what();
        }
        return "(no error)";
    }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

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
    TBitmap picture(2, 2, clWhite);
    TCanvas* canvas = &picture.Canvas();
    picture.Canvas().Brush.Color = clLime;
    TBitmap saved;
    Prepared(saved);
    SaveBmpFile(saved, Path("a.bmp"));
    LoadBmpFile(Path("a.bmp"), picture);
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
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TBitmap picture;
        Prepared(picture);
        const TBitmap before(picture);
        Write(Path(name), bytes);
        EXPECT_NE(ErrorOf([&] { LoadBmpFile(Path(name), picture); }), "(no error)");
        EXPECT_EQ(picture.Width(), before.Width());
        EXPECT_EQ(picture.Height(), before.Height());
        EXPECT_EQ(picture.Format(), before.Format());
        EXPECT_EQ(picture.Pixel(1, 0), before.Pixel(1, 0));
        EXPECT_EQ(picture.Canvas().Pen.Color, clRed);
    }
}

TEST_F(BmpFileTest, OpenErrorsNameTheFile) {
    TBitmap picture;
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(Path("none.bmp"), picture); }),
              "Cannot open file \"" + Path("none.bmp") + "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(folder_.string(), picture); }),
              "Cannot open file \"" + folder_.string() + "\". Is a directory");
    Write(Path("empty.bmp"), {});
    LoadBmpFile(Path("empty.bmp"), picture);
    EXPECT_TRUE(picture.Empty());
}

TEST_F(BmpFileTest, SaveReplacesTheFileAndKeepsItsMode) {
    TBitmap picture;
    Prepared(picture);
    Write(Path("old.bmp"), Bytes(5, 'x'));
    fs::permissions(Path("old.bmp"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveBmpFile(picture, Path("old.bmp"));
    EXPECT_EQ(Read(Path("old.bmp")), test::ToBytes(EncodeBmp(picture)));
    EXPECT_EQ(fs::status(Path("old.bmp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(BmpFileTest, SaveThroughALinkReplacesItsTarget) {
    TBitmap picture;
    Prepared(picture);
    Write(Path("target.bmp"), Bytes(5, 'x'));
    fs::create_symlink(Path("target.bmp"), Path("link.bmp"));
    SaveBmpFile(picture, Path("link.bmp"));
    EXPECT_TRUE(fs::is_symlink(Path("link.bmp")));
    EXPECT_EQ(Read(Path("target.bmp")), test::ToBytes(EncodeBmp(picture)));
}

TEST_F(BmpFileTest, EmptyPictureSavedAsEmptyFile) {
    SaveBmpFile(TBitmap(), Path("empty.bmp"));
    EXPECT_TRUE(fs::exists(Path("empty.bmp")));
    EXPECT_EQ(fs::file_size(Path("empty.bmp")), 0u);
}

TEST_F(BmpFileTest, SaveWhereNoFileCanBeMade) {
    TBitmap picture;
    Prepared(picture);
    const std::string missing = Path("no/such/folder/a.bmp");
    EXPECT_EQ(ErrorOf([&] { SaveBmpFile(picture, missing); }),
              "Cannot create file \"" + missing + "\". No such file or directory");
}

// A disk that fills up part-way: writing the new file fails and the old one is untouched.
// The limit on the size of files a process may write stands in for the full disk.
TEST_F(BmpFileTest, FullDiskLeavesTheOldFileIntact) {
    TBitmap picture(200, 200, clBlue);
    const Bytes old(3000, 'o');
    Write(Path("keep.bmp"), old);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { SaveBmpFile(picture, Path("keep.bmp")); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(Read(Path("keep.bmp")), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(BmpFileTest, FullDeviceGivesStreamWriteError) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TBitmap picture(10, 10, clBlue);
    EXPECT_EQ(ErrorOf([&] { SaveBmpFile(picture, "/dev/full"); }), "Stream write error");
}

} // namespace
} // namespace kvarnet
