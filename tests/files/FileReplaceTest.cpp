// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacing a file: the new content arrives, the file keeps its identity (its links, owner,
// group, mode and attributes), and a failed replace leaves the old file as it was.

#include "files/FileReplace.h"

#include "FolderTest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kvarnet {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Bytes handed over a piece at a time, as a picture's rows are.
class Pieces final : public FileContent {
public:
    explicit Pieces(Bytes bytes, std::size_t piece = 1000)
        : bytes_(std::move(bytes)), piece_(piece) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool WriteTo(const ByteWriter& write) const override {
        for (std::size_t at = 0; at < bytes_.size(); at += piece_)
            if (!write(bytes_.data() + at, std::min(piece_, bytes_.size() - at)))
                return false;
        return true;
    }

private:
    Bytes bytes_;
    std::size_t piece_;
};

// `size` bytes that differ from piece to piece, so that a piece written twice or left out
// shows.
Bytes Numbered(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    return bytes;
}

using FileReplaceTest = test::FolderTest;

TEST_F(FileReplaceTest, ReplacesTheFileAndKeepsItsMode) {
    const Bytes fresh = Numbered(2500);
    Write(Path("old.bmp"), Bytes(5, 'x'));
    fs::permissions(Path("old.bmp"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplaceFile(Path("old.bmp"), Pieces(fresh));
    EXPECT_EQ(Read(Path("old.bmp")), fresh);
    EXPECT_EQ(fs::status(Path("old.bmp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(FileReplaceTest, ThroughALinkReplacesItsTarget) {
    Write(Path("target.bmp"), Bytes(5, 'x'));
    fs::create_symlink(Path("target.bmp"), Path("link.bmp"));
    ReplaceFile(Path("link.bmp"), Pieces(Numbered(2500)));
    EXPECT_TRUE(fs::is_symlink(Path("link.bmp")));
    EXPECT_EQ(Read(Path("target.bmp")), Numbered(2500));
}

TEST_F(FileReplaceTest, ThroughADanglingLinkMakesItsTarget) {
    fs::create_directory(Path("sub"));
    fs::create_symlink("sub/new.bmp", Path("link.bmp"));
    ReplaceFile(Path("link.bmp"), Pieces(Numbered(2500)));
    EXPECT_TRUE(fs::is_symlink(Path("link.bmp")));
    EXPECT_EQ(Read(Path("sub/new.bmp")), Numbered(2500));
}

TEST_F(FileReplaceTest, WhereNoFileCanBeMade) {
    const std::string missing = Path("no/such/folder/a.bmp");
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(missing, Pieces(Numbered(10))); }),
              "Cannot create file \"" + missing + "\". No such file or directory");
}

// A disk that fills up part-way: writing the new file fails and the old one is untouched.
// The limit on the size of files a process may write stands in for the full disk.
TEST_F(FileReplaceTest, FullDiskLeavesTheOldFileIntact) {
    const Bytes old(3000, 'o');
    Write(Path("keep.bmp"), old);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error =
        ErrorOf([&] { ReplaceFile(Path("keep.bmp"), Pieces(Numbered(20000))); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(Read(Path("keep.bmp")), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(FileReplaceTest, FullDeviceGivesStreamWriteError) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(ErrorOf([&] { ReplaceFile("/dev/full", Pieces(Numbered(300))); }),
              "Stream write error");
}

// What a replace keeps of an existing file: the new content arrives and the file stays the
// same file (inode and links), with its mode and extended attributes. Written in place, a
// longer old file is cut to the new length.
TEST_F(FileReplaceTest, KeepsHardLinksAndAttributes) {
    const Bytes fresh = Numbered(2500);
    for (const std::size_t oldSize : {std::size_t{5}, std::size_t{9000}}) {
        SCOPED_TRACE(oldSize);
        fs::remove(Path("a.bmp"));
        fs::remove(Path("b.bmp"));
        Write(Path("a.bmp"), Bytes(oldSize, 'x'));
        fs::create_hard_link(Path("a.bmp"), Path("b.bmp"));
        ReplaceFile(Path("a.bmp"), Pieces(fresh));
        EXPECT_EQ(Read(Path("b.bmp")), fresh);
        EXPECT_EQ(fs::hard_link_count(Path("a.bmp")), 2u);
        EXPECT_EQ(FilesInFolder(), 2u);
    }

    Write(Path("c.bmp"), Bytes(5, 'x'));
    if (::setxattr(Path("c.bmp").c_str(), "user.kvarnet", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    ReplaceFile(Path("c.bmp"), Pieces(fresh));
    char value[8] = {};
    EXPECT_EQ(::getxattr(Path("c.bmp").c_str(), "user.kvarnet", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(Read(Path("c.bmp")), fresh);
}

// Every name the file system takes can be replaced, the longest one included, and a replace
// leaves nothing else behind.
TEST_F(FileReplaceTest, LongestNames) {
    for (const std::size_t length : {std::size_t{248}, std::size_t{255}}) {
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        ReplaceFile(Path(name), Pieces(Numbered(2500)));
        EXPECT_EQ(Read(Path(name)), Numbered(2500)) << length;
        ReplaceFile(Path(name), Pieces(Numbered(3000)));
        EXPECT_EQ(Read(Path(name)), Numbered(3000)) << length;
    }
    EXPECT_EQ(FilesInFolder(), 2u);
}

// Content whose writing stops for good after its first piece.
class Stalling final : public FileContent {
public:
    std::uint64_t Size() const override { return 2 * first_.size(); }
    bool WriteTo(const ByteWriter& write) const override {
        if (!write(first_.data(), first_.size()))
            return false;
        for (;;)
            ::pause();
    }

private:
    Bytes first_ = Numbered(1000);
};

// What a replace that is killed half-way leaves behind is recognisably the program's.
TEST_F(FileReplaceTest, KilledReplaceLeavesANamedTemporaryFile) {
    Write(Path("big.bmp"), Bytes(5, 'x'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        ReplaceFile(Path("big.bmp"), Stalling());
        std::_Exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    while (FilesInFolder() < 2 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::yield();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(FilesInFolder(), 2u);
    EXPECT_EQ(Read(Path("big.bmp")), Bytes(5, 'x'));
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name != "big.bmp") {
            EXPECT_EQ(name.rfind(".kvarnet-save-", 0), 0u) << name;
            EXPECT_EQ(name.size(), std::strlen(".kvarnet-save-XXXXXX")) << name;
        }
    }
}

// Under a limit on the size of the files it may write, a replace fails as on a full disk: the
// program goes on, the old file stays and nothing else is left.
TEST_F(FileReplaceTest, FileSizeLimitFailsTheReplaceAndTheProgramGoesOn) {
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
                ErrorOf([&] { ReplaceFile(target, Pieces(Numbered(20000))); });
            std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(error == "Stream write error" ? 7 : 1);
        },
        testing::ExitedWithCode(7), "Stream write error");
    EXPECT_EQ(Read(Path("keep.bmp")), old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A pipe nobody reads from is refused as a target at once; one with a reader gets the
// content.
TEST_F(FileReplaceTest, PipeNeverWaits) {
    const Bytes fresh = Numbered(900);
    ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
    ::alarm(20);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(Path("pipe.bmp"), Pieces(fresh)); }),
              "Cannot create file \"" + Path("pipe.bmp") + "\". " + std::strerror(ENXIO));
    const int reader = ::open(Path("pipe.bmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplaceFile(Path("pipe.bmp"), Pieces(fresh, 300));
    ::alarm(0);
    Bytes got(2000);
    const ssize_t size = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_GT(size, 0);
    got.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(got, fresh);
    EXPECT_TRUE(fs::is_fifo(Path("pipe.bmp")));
}

// A bind-mounted file cannot be renamed over: it is written in place.
TEST_F(FileReplaceTest, BindMountedFile) {
    Write(Path("source.bmp"), Bytes(5, 'x'));
    Write(Path("mounted.bmp"), Bytes(5, 'y'));
    if (::mount(Path("source.bmp").c_str(), Path("mounted.bmp").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
        GTEST_SKIP() << "no bind mounts here: " << std::strerror(errno);
    const std::string error =
        ErrorOf([&] { ReplaceFile(Path("mounted.bmp"), Pieces(Numbered(2500))); });
    ::umount(Path("mounted.bmp").c_str());
    EXPECT_EQ(error, "(no error)");
    EXPECT_EQ(Read(Path("source.bmp")), Numbered(2500));
}

// Replaces by another user: `nobody`, through setpriv, when the tests run as root.
class ReplaceAsAnotherUser : public FileReplaceTest {
protected:
    static constexpr char kText[] = "written by nobody";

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
        FileReplaceTest::SetUp();
    }
    // The error message of a replace by nobody, "" on success.
    std::string ReplaceAsNobody(const std::string& path) const {
        const std::string out = Path("../kvarnet-replace-output-" + std::to_string(::getpid()));
        const std::string command = "setpriv --reuid=" + std::to_string(nobody_) +
                                    " --regid=" + std::to_string(nobodyGroup_) +
                                    " --clear-groups " KVARNET_REPLACE_FILE " '" + path + "' '" +
                                    kText + "' > '" + out + "'";
        const int status = ::system(command.c_str());
        std::string message;
        {
            std::ifstream in(out);
            message.assign(std::istreambuf_iterator<char>(in), {});
        }
        fs::remove(out);
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && message.empty()))
            return "(replacer did not run)";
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
    void ExpectReplacedAndStillRoots(const std::string& path) const {
        EXPECT_EQ(Read(path), Bytes(std::begin(kText), std::end(kText) - 1));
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

class ReplaceAsAnotherUserIn : public ReplaceAsAnotherUser,
                               public testing::WithParamInterface<FolderCase> {};

// Another user's writable file keeps its owner, group and mode, in a folder everybody may
// write to, one only root may write to, and a sticky one.
TEST_P(ReplaceAsAnotherUserIn, KeepsOwnerGroupAndMode) {
    WriteRootsFile(Path("shared.bmp"));
    fs::permissions(folder_, GetParam().folder);
    EXPECT_EQ(ReplaceAsNobody(Path("shared.bmp")), "");
    ExpectReplacedAndStillRoots(Path("shared.bmp"));
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(FilesInFolder(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Folder, ReplaceAsAnotherUserIn,
    testing::Values(FolderCase{"writable", fs::perms::all},
                    FolderCase{"readOnly", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec},
                    FolderCase{"sticky", fs::perms::all | fs::perms::sticky_bit}),
    [](const auto& info) { return std::string(info.param.name); });

// Root's own replace of another user's file keeps that user as the owner.
TEST_F(ReplaceAsAnotherUser, RootsReplaceKeepsTheOwner) {
    Write(Path("theirs.bmp"), Bytes(5, 'x'));
    ASSERT_EQ(::chown(Path("theirs.bmp").c_str(), nobody_, nobodyGroup_), 0);
    fs::permissions(Path("theirs.bmp"), fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::group_write);
    ReplaceFile(Path("theirs.bmp"), Pieces(Numbered(2500)));
    struct stat info {};
    ASSERT_EQ(::stat(Path("theirs.bmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody_);
    EXPECT_EQ(info.st_gid, nobodyGroup_);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(Read(Path("theirs.bmp")), Numbered(2500));
}

} // namespace
} // namespace kvarnet
