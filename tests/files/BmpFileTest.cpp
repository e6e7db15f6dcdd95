// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening and saving picture files: a failed open leaves the picture as it was, a failed
// save leaves the old file as it was, and the messages name the file and the reason.

#include "files/BmpFile.h"

#include "BmpBuilder.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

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
    for (const auto& [file, bytes] : files) {
        // A plain local: Clang 14 cannot capture a structured binding in a lambda.
        const char* const name = file;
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

// What a save keeps of an existing file: the new content arrives and the file stays the
// same file (inode and links), with its mode and extended attributes.
TEST_F(BmpFileTest, SaveKeepsHardLinksAndAttributes) {
    TBitmap picture;
    Prepared(picture);
    Write(Path("a.bmp"), Bytes(5, 'x'));
    fs::create_hard_link(Path("a.bmp"), Path("b.bmp"));
    SaveBmpFile(picture, Path("a.bmp"));
    EXPECT_EQ(Read(Path("b.bmp")), test::ToBytes(EncodeBmp(picture)));
    EXPECT_EQ(fs::hard_link_count(Path("a.bmp")), 2u);
    EXPECT_EQ(FilesInFolder(), 2u);

    Write(Path("c.bmp"), Bytes(5, 'x'));
    if (::setxattr(Path("c.bmp").c_str(), "user.kvarnet", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    SaveBmpFile(picture, Path("c.bmp"));
    char value[8] = {};
    EXPECT_EQ(::getxattr(Path("c.bmp").c_str(), "user.kvarnet", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(Read(Path("c.bmp")), test::ToBytes(EncodeBmp(picture)));
}

TEST_F(BmpFileTest, SaveThroughADanglingLinkMakesItsTarget) {
    TBitmap picture;
    Prepared(picture);
    fs::create_directory(Path("sub"));
    fs::create_symlink("sub/new.bmp", Path("link.bmp"));
    SaveBmpFile(picture, Path("link.bmp"));
    EXPECT_TRUE(fs::is_symlink(Path("link.bmp")));
    EXPECT_EQ(Read(Path("sub/new.bmp")), test::ToBytes(EncodeBmp(picture)));
}

// Every name the file system takes can be saved, the longest one included, and a save leaves
// nothing else behind.
TEST_F(BmpFileTest, LongestNamesSave) {
    TBitmap picture;
    Prepared(picture);
    for (const std::size_t length : {std::size_t{248}, std::size_t{255}}) {
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        SaveBmpFile(picture, Path(name));
        EXPECT_EQ(Read(Path(name)), test::ToBytes(EncodeBmp(picture))) << length;
        SaveBmpFile(picture, Path(name));
        EXPECT_EQ(Read(Path(name)), test::ToBytes(EncodeBmp(picture))) << length;
    }
    EXPECT_EQ(FilesInFolder(), 2u);
}

// What a save that is killed half-way leaves behind is recognisably the program's.
TEST_F(BmpFileTest, KilledSaveLeavesANamedTemporaryFile) {
    const TBitmap picture(3000, 3000, clBlue);
    Write(Path("big.bmp"), Bytes(5, 'x'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            SaveBmpFile(picture, Path("big.bmp"));
    }
    const auto start = std::chrono::steady_clock::now();
    while (FilesInFolder() < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::yield();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name != "big.bmp") {
            EXPECT_EQ(name.rfind(".kvarnet-save-", 0), 0u) << name;
            EXPECT_EQ(name.size(), std::strlen(".kvarnet-save-XXXXXX")) << name;
        }
    }
}

// Under a limit on the size of the files it may write, a save fails as on a full disk: the
// program goes on, the old file stays and nothing else is left.
TEST_F(BmpFileTest, FileSizeLimitFailsTheSaveAndTheProgramGoesOn) {
    const Bytes old(3000, 'o');
    Write(Path("keep.bmp"), old);
    const std::string target = Path("keep.bmp");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit small {};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &small);
            const std::string error =
                ErrorOf([&] { SaveBmpFile(TBitmap(200, 200, clBlue), target); });
            std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(error == "Stream write error" ? 7 : 1);
        },
        testing::ExitedWithCode(7), "Stream write error");
    EXPECT_EQ(Read(Path("keep.bmp")), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

// Only plain files are opened: a pipe is refused at once instead of waiting for a writer, a
// device instead of being read without end.
TEST_F(BmpFileTest, OpenRefusesWhatIsNoPlainFile) {
    ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
    std::vector<std::string> paths = {Path("pipe.bmp")};
    if (fs::exists("/dev/zero"))
        paths.push_back("/dev/zero");
    for (const std::string& path : paths) {
        TBitmap picture(2, 2, clRed);
        ::alarm(20);
        EXPECT_EQ(ErrorOf([&] { LoadBmpFile(path, picture); }),
                  "Cannot open file \"" + path + "\". Not a regular file");
        ::alarm(0);
        EXPECT_EQ(picture.Pixel(0, 0), clRed);
    }
}

// A pipe nobody reads from is refused as a save target at once; one with a reader gets the
// file.
TEST_F(BmpFileTest, SaveToAPipeNeverWaits) {
    TBitmap picture;
    Prepared(picture);
    ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
    ::alarm(20);
    EXPECT_EQ(ErrorOf([&] { SaveBmpFile(picture, Path("pipe.bmp")); }),
              "Cannot create file \"" + Path("pipe.bmp") + "\". " + std::strerror(ENXIO));
    const int reader = ::open(Path("pipe.bmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveBmpFile(picture, Path("pipe.bmp"));
    ::alarm(0);
    Bytes got(1000);
    const ssize_t size = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_GT(size, 0);
    got.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(got, test::ToBytes(EncodeBmp(picture)));
    EXPECT_TRUE(fs::is_fifo(Path("pipe.bmp")));
}

// A bind-mounted file cannot be renamed over: it is written in place.
TEST_F(BmpFileTest, SaveToABindMountedFile) {
    TBitmap picture;
    Prepared(picture);
    Write(Path("source.bmp"), Bytes(5, 'x'));
    Write(Path("mounted.bmp"), Bytes(5, 'y'));
    if (::mount(Path("source.bmp").c_str(), Path("mounted.bmp").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
        GTEST_SKIP() << "no bind mounts here: " << std::strerror(errno);
    const std::string error = ErrorOf([&] { SaveBmpFile(picture, Path("mounted.bmp")); });
    ::umount(Path("mounted.bmp").c_str());
    EXPECT_EQ(error, "(no error)");
    EXPECT_EQ(Read(Path("source.bmp")), test::ToBytes(EncodeBmp(picture)));
}

// A file cut short or grown by another program while it is being read opens or fails with
// an error, never with a crash.
TEST_F(BmpFileTest, FileCutShortWhileOpening) {
    TBitmap picture(1000, 1000, clBlue);
    const Bytes whole = test::ToBytes(EncodeBmp(picture));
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
        const std::string error = ErrorOf([&] { LoadBmpFile(Path("moving.bmp"), picture); });
        (error == "(no error)" ? opened : refused) += 1;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(opened + refused, 200);
}

// Saves by another user: `nobody`, through setpriv, when the tests run as root.
class SaveAsAnotherUser : public BmpFileTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as nobody";
        if (::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "no setpriv (util-linux)";
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no user nobody";
        nobody_ = nobody->pw_uid;
        nobodyGroup_ = nobody->pw_gid;
        BmpFileTest::SetUp();
    }
    // The error message of a save by nobody, "" on success.
    std::string SaveAsNobody(const std::string& path) const {
        const std::string out = Path("../kvarnet-save-output-" + std::to_string(::getpid()));
        const std::string command = "setpriv --reuid=" + std::to_string(nobody_) +
                                    " --regid=" + std::to_string(nobodyGroup_) +
                                    " --clear-groups " KVARNET_SAVE_PICTURE " '" + path + "' > '" +
                                    out + "'";
        const int status = ::system(command.c_str());
        std::string message;
        {
            std::ifstream in(out);
            message.assign(std::istreambuf_iterator<char>(in), {});
        }
        fs::remove(out);
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && message.empty()))
            return "(saver did not run)";
        return message;
    }
    // Root's file, writable by all.
    void WriteRootsFile(const std::string& path) const {
        Write(path, Bytes(5, 'x'));
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
    }
    void ExpectSavedAndStillRoots(const std::string& path) const {
        EXPECT_EQ(Read(path), test::ToBytes(EncodeBmp(TBitmap(3, 2, clBlue))));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_gid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
    }

    uid_t nobody_ = 0;
    gid_t nobodyGroup_ = 0;
};

struct FolderCase {
    const char* name;
    fs::perms folder;
};

void PrintTo(const FolderCase& folder, std::ostream* out) {
    *out << folder.name;
}

class SaveAsAnotherUserIn : public SaveAsAnotherUser,
                            public testing::WithParamInterface<FolderCase> {};

// Another user's writable file keeps its owner, group and mode, in a folder everybody may
// write to, one only root may write to, and a sticky one.
TEST_P(SaveAsAnotherUserIn, KeepsOwnerGroupAndMode) {
    WriteRootsFile(Path("shared.bmp"));
    fs::permissions(folder_, GetParam().folder);
    EXPECT_EQ(SaveAsNobody(Path("shared.bmp")), "");
    ExpectSavedAndStillRoots(Path("shared.bmp"));
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(FilesInFolder(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Folder, SaveAsAnotherUserIn,
    testing::Values(FolderCase{"writable", fs::perms::all},
                    FolderCase{"readOnly", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec},
                    FolderCase{"sticky", fs::perms::all | fs::perms::sticky_bit}),
    [](const auto& info) { return std::string(info.param.name); });

// Root's own save of another user's file keeps that user as the owner.
TEST_F(SaveAsAnotherUser, RootsSaveKeepsTheOwner) {
    TBitmap picture;
    Prepared(picture);
    Write(Path("theirs.bmp"), Bytes(5, 'x'));
    ASSERT_EQ(::chown(Path("theirs.bmp").c_str(), nobody_, nobodyGroup_), 0);
    fs::permissions(Path("theirs.bmp"), fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::group_write);
    SaveBmpFile(picture, Path("theirs.bmp"));
    struct stat info {};
    ASSERT_EQ(::stat(Path("theirs.bmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody_);
    EXPECT_EQ(info.st_gid, nobodyGroup_);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(Read(Path("theirs.bmp")), test::ToBytes(EncodeBmp(picture)));
}

} // namespace
} // namespace kvarnet
