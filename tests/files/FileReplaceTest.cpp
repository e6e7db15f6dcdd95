// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacing a file: the new content arrives, the file keeps its identity (its links, owner,
// group, mode and attributes), and a failed replace leaves the old file as it was.

#include "files/FileReplace.h"

#include "FolderTest.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A replace beyond the limit on the size of the files a process may write fails, and the old
// file is untouched.
TEST_F(FileReplaceTest, SizeLimitLeavesTheOldFileIntact) {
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

// A file of /proc, which root may open for writing but which takes no bytes, cannot be
// created, and no copy is left in /proc.
TEST_F(FileReplaceTest, FileThatTakesNoBytesCannotBeCreated) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, for whom /proc/version opens for writing";
    if (!fs::exists("/proc/version"))
        GTEST_SKIP() << "no /proc";
    const std::string error = ErrorOf([&] { ReplaceFile("/proc/version", Pieces(Numbered(300))); });
    EXPECT_EQ(error.rfind("Cannot create file \"/proc/version\". ", 0), 0u) << error;
}

// A file with a second name is written in place: both names keep showing one file, which
// holds the new content, a longer old file cut to the new length.
TEST_F(FileReplaceTest, KeepsHardLinks) {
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
}

// A file replaced whole keeps its extended attributes.
TEST_F(FileReplaceTest, KeepsExtendedAttributes) {
    const Bytes fresh = Numbered(2500);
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

// Content whose writing stops after its first piece: for good, once it has told `started`
// (a pipe's end), or by failing.
class Stopping final : public FileContent {
public:
    explicit Stopping(int started) : started_(started) {}
    std::uint64_t Size() const override { return 2 * first_.size(); }
    bool WriteTo(const ByteWriter& write) const override {
        if (!write(first_.data(), first_.size()) || started_ < 0)
            return false;
        (void)::write(started_, "s", 1);
        for (;;)
            ::pause();
    }

private:
    int started_;
    Bytes first_ = Numbered(1000);
};

// Replaces the file at `path` in a child process and kills the child once the first piece
// of the new content is written.
void KillReplaceHalfWay(const std::string& path) {
    int started[2] = {-1, -1};
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(started[0]);
        ::alarm(20);
        ReplaceFile(path, Stopping(started[1]));
        std::_Exit(1);
    }
    ::close(started[1]);
    char byte = 0;
    EXPECT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A replace that is killed half-way leaves the old file as it was and nothing beside it where
// the file system makes files without a name; elsewhere a temporary file that is
// recognisably the program's.
TEST_F(FileReplaceTest, KilledReplaceLeavesNothingBehind) {
    Write(Path("big.bmp"), Bytes(5, 'x'));
    KillReplaceHalfWay(Path("big.bmp"));
    EXPECT_EQ(Read(Path("big.bmp")), Bytes(5, 'x'));
    const int unnamed = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        EXPECT_EQ(FilesInFolder(), 1u);
        return;
    }
    EXPECT_EQ(FilesInFolder(), 2u);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name != "big.bmp") {
            EXPECT_EQ(name.rfind(".kvarnet-save-", 0), 0u) << name;
            EXPECT_EQ(name.size(), std::strlen(".kvarnet-save-XXXXXX")) << name;
        }
    }
}

// How long the path of the folder of a file written in place is: short, or so long that the
// file's own path fits within PATH_MAX and a copy's name beside it, as a path, would not.
struct PathCase {
    const char* name;
    std::size_t folderLength;
};

void PrintTo(const PathCase& path, std::ostream* out) {
    *out << path.name;
}

class WriteInPlaceCopy : public FileReplaceTest, public testing::WithParamInterface<PathCase> {
protected:
    // The folder for the case, made of nested folders below the test's own.
    std::string Folder() const {
        std::string folder = folder_.string();
        while (folder.size() < GetParam().folderLength) {
            const std::size_t length = std::min<std::size_t>(
                200, std::max<std::size_t>(GetParam().folderLength - folder.size(), 2) - 1);
            folder += "/" + std::string(length, 'd');
            fs::create_directory(folder);
        }
        return folder;
    }
};

// While a file is written in place, its old content stays in a copy beside it: a save killed
// half-way leaves it there, and one that fails puts it back and leaves nothing.
TEST_P(WriteInPlaceCopy, KeepsTheOldContentUntilDone) {
    const std::string folder = Folder();
    const auto files = [&folder] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    const std::string target = folder + "/a.bmp";
    const std::string second = folder + "/b.bmp";
    const Bytes old(3000, 'o');
    Write(target, old);
    fs::create_hard_link(target, second);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, Stopping(-1)); }), "Stream write error");
    EXPECT_EQ(Read(second), old);
    EXPECT_EQ(files(), 2);

    KillReplaceHalfWay(target);
    EXPECT_FALSE(Read(second) == old) << "not written in place";
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".kvarnet-old-", 0) == 0)
            copies.push_back(entry.path().filename().string());
    ASSERT_EQ(copies.size(), 1u);
    // Read by its name in the folder: its path may be longer than a path can be.
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    const int copy = ::openat(opened, copies.front().c_str(), O_RDONLY | O_CLOEXEC);
    ::close(opened);
    ASSERT_GE(copy, 0) << std::strerror(errno);
    Bytes kept(old.size() + 1);
    EXPECT_EQ(::read(copy, kept.data(), kept.size()), static_cast<ssize_t>(old.size()));
    ::close(copy);
    kept.resize(old.size());
    EXPECT_EQ(kept, old);
    EXPECT_EQ(copies.front().size(), std::strlen(".kvarnet-old-XXXXXX"));
    EXPECT_EQ(files(), 3);
}

INSTANTIATE_TEST_SUITE_P(Folder, WriteInPlaceCopy,
                         testing::Values(PathCase{"short", 0},
                                         PathCase{"nearPathMax", PATH_MAX - 16}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A target that is neither a plain file nor a device is refused at once, as Open refuses it,
// before anything is written: a pipe with or without a reader (one that never reads would
// hold the save for ever, one that leaves half-way would end the program), also through a
// link, and a socket. Each stays as it was.
TEST_F(FileReplaceTest, PipesAndSocketsAreRefused) {
    ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
    fs::create_symlink(Path("pipe.bmp"), Path("link.bmp"));
    const int listener = MakeSocket(Path("socket.bmp"));
    ASSERT_GE(listener, 0);
    const auto refusal = [this](const char* name) {
        return "Cannot create file \"" + Path(name) + "\". Not a regular file";
    };
    ::alarm(20);
    for (const char* name : {"pipe.bmp", "link.bmp", "socket.bmp"})
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(Path(name), Pieces(Numbered(900))); }), refusal(name));
    const int reader = ::open(Path("pipe.bmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(Path("pipe.bmp"), Pieces(Numbered(900))); }),
              refusal("pipe.bmp"));
    ::alarm(0);
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
    ::close(listener);
    EXPECT_TRUE(fs::is_fifo(Path("pipe.bmp")));
    EXPECT_TRUE(fs::is_socket(Path("socket.bmp")));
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

// A folder on a file system of its own, mounted for the test, that is append-only: files
// may be added to it but none removed or renamed. A small tmpfs, or where tmpfs takes no such
// flag, an ext4 image; skipped where neither can be had (not root, no mkfs.ext4).
class AppendOnlyFolderTest : public FileReplaceTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a file system";
        FileReplaceTest::SetUp();
        fs::create_directory(Path("disk"));
        if (::mount("tmpfs", Path("disk").c_str(), "tmpfs", 0, "size=1m") == 0 &&
            SetAppendOnly(true))
            return;
        ::umount2(Path("disk").c_str(), MNT_DETACH);
        const std::string image = Path("disk.img");
        const std::string command = "truncate -s 4M '" + image + "' && mkfs.ext4 -q -F '" + image +
                                    "' 2>/dev/null && mount -o loop '" + image + "' '" +
                                    Path("disk") + "' 2>/dev/null";
        if (::system(command.c_str()) != 0)
            GTEST_SKIP() << "neither tmpfs nor an ext4 image takes the append-only flag here";
        if (!SetAppendOnly(true))
            GTEST_SKIP() << "no append-only folders here: " << std::strerror(errno);
    }
    void TearDown() override {
        SetAppendOnly(false);
        ::umount2(Path("disk").c_str(), MNT_DETACH);
        FileReplaceTest::TearDown();
    }

    std::string Folder() const { return Path("disk/folder"); }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()));
    }

private:
    bool SetAppendOnly(bool on) const {
        std::error_code ignored;
        fs::create_directory(Folder(), ignored);
        const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        int flags = 0;
        bool set = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
        if (set) {
            flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
            set = ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(folder);
        return set;
    }
};

// In an append-only folder the file is written in place, and nothing is made beside it that
// could not be removed again; a new file is made there too.
TEST_F(AppendOnlyFolderTest, WritesInPlaceAndLeavesNothingBehind) {
    const std::string target = Folder() + "/old.bmp";
    Write(target, Bytes(5, 'x'));
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, Pieces(Numbered(2500))); }), "(no error)");
    EXPECT_EQ(Read(target), Numbered(2500));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, before.st_ino);
    EXPECT_EQ(FilesInFolder(), 1u);

    EXPECT_EQ(ErrorOf([&] { ReplaceFile(Folder() + "/new.bmp", Pieces(Numbered(3000))); }),
              "(no error)");
    EXPECT_EQ(Read(Folder() + "/new.bmp"), Numbered(3000));
    EXPECT_EQ(FilesInFolder(), 2u);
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
    // The error message of a replace by nobody with `copies` of kText, under a limit of
    // `limit` bytes on the size of the files it writes where one is given; "" on success.
    std::string ReplaceAsNobody(const std::string& path, std::size_t copies = 1,
                                const std::string& limit = {}) const {
        const std::string out = Path("../kvarnet-replace-output-" + std::to_string(::getpid()));
        const std::string command = "setpriv --reuid=" + std::to_string(nobody_) +
                                    " --regid=" + std::to_string(nobodyGroup_) +
                                    " --clear-groups " KVARNET_REPLACE_FILE " '" + path + "' '" +
                                    kText + "' " + std::to_string(copies) + " " + limit + " > '" +
                                    out + "'";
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

// The three reasons for writing a file in place: it has a second name; it belongs to another
// user and is writable through its group; its folder cannot be written by the saver.
enum class InPlace : std::uint8_t { SecondName, GroupWritable, ReadOnlyFolder };

// What runs short part-way through the write: the disk (a tmpfs, which reserves room for a
// file ahead, or an ext2 image, which does not), or the file-size limit.
enum class Shortage : std::uint8_t { FullDisk, FullDiskWithoutReservation, SizeLimit };

struct InPlaceCase {
    const char* name;
    InPlace reason;
    Shortage shortage;
};

void PrintTo(const InPlaceCase& inPlace, std::ostream* out) {
    *out << inPlace.name;
}

class InPlaceFailure : public ReplaceAsAnotherUser,
                       public testing::WithParamInterface<InPlaceCase> {
protected:
    void TearDown() override {
        if (mounted_)
            ::umount2(Path("disk").c_str(), MNT_DETACH);
        ReplaceAsAnotherUser::TearDown();
    }

    bool mounted_ = false;
};

// A write in place that runs out of room fails before the first byte of the old file is
// overwritten: the old file keeps its length and content, and nothing is left beside it.
// The new content is twice the old one's length; the disk has room for less than the
// difference, the limit lies between the two lengths. Where the file system reserves no room
// ahead, the part beyond the old end is written first and fails the same way.
TEST_P(InPlaceFailure, LeavesTheOldFileIntact) {
    constexpr std::size_t kOldSize = 300 * 1000;
    constexpr std::size_t kCopies = 2 * kOldSize / (sizeof kText - 1);
    std::string folder = folder_.string();
    const bool fullDisk = GetParam().shortage != Shortage::SizeLimit;
    if (fullDisk) {
        fs::create_directory(Path("disk"));
        folder = Path("disk");
    }
    if (GetParam().shortage == Shortage::FullDisk) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no tmpfs mounts here: " << std::strerror(errno);
        mounted_ = true;
    } else if (GetParam().shortage == Shortage::FullDiskWithoutReservation) {
        const std::string image = Path("disk.img");
        const std::string command = "truncate -s 2M '" + image + "' && mkfs.ext2 -q -F '" + image +
                                    "' 2>/dev/null && mount -o loop '" + image + "' '" + folder +
                                    "' 2>/dev/null";
        if (::system(command.c_str()) != 0)
            GTEST_SKIP() << "no ext2 image can be made and mounted here";
        mounted_ = true;
    }
    fs::permissions(folder, GetParam().reason == InPlace::ReadOnlyFolder
                                ? fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec
                                : fs::perms::all);
    const std::string target = folder + "/old.bmp";
    const Bytes old = Numbered(kOldSize);
    Write(target, old);
    switch (GetParam().reason) {
    case InPlace::SecondName:
        ASSERT_EQ(::chown(target.c_str(), nobody_, nobodyGroup_), 0);
        fs::create_hard_link(target, folder + "/second.bmp");
        break;
    case InPlace::GroupWritable:
        ASSERT_EQ(::chown(target.c_str(), 0, nobodyGroup_), 0);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write);
        break;
    case InPlace::ReadOnlyFolder:
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write |
                                    fs::perms::others_read | fs::perms::others_write);
        break;
    }
    std::string limit;
    if (fullDisk) {
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(folder.c_str(), &disk), 0);
        const std::uint64_t room = std::uint64_t{disk.f_bavail} * disk.f_frsize;
        ASSERT_GT(room, kOldSize / 2);
        Write(folder + "/filler", Bytes(room - kOldSize / 2, 'f'));
    } else {
        limit = std::to_string(kOldSize * 3 / 2);
    }
    const auto files = [&folder] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    const auto filesBefore = files();

    EXPECT_EQ(ReplaceAsNobody(target, kCopies, limit), "Stream write error");
    EXPECT_TRUE(Read(target) == old) << "the old file changed";
    EXPECT_EQ(files(), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Case, InPlaceFailure,
    testing::Values(
        InPlaceCase{"secondNameFullDisk", InPlace::SecondName, Shortage::FullDisk},
        InPlaceCase{"groupWritableFullDisk", InPlace::GroupWritable, Shortage::FullDisk},
        InPlaceCase{"readOnlyFolderFullDisk", InPlace::ReadOnlyFolder, Shortage::FullDisk},
        InPlaceCase{"secondNameFullDiskWithoutReservation", InPlace::SecondName,
                    Shortage::FullDiskWithoutReservation},
        InPlaceCase{"groupWritableFullDiskWithoutReservation", InPlace::GroupWritable,
                    Shortage::FullDiskWithoutReservation},
        InPlaceCase{"readOnlyFolderFullDiskWithoutReservation", InPlace::ReadOnlyFolder,
                    Shortage::FullDiskWithoutReservation},
        InPlaceCase{"secondNameSizeLimit", InPlace::SecondName, Shortage::SizeLimit},
        InPlaceCase{"groupWritableSizeLimit", InPlace::GroupWritable, Shortage::SizeLimit},
        InPlaceCase{"readOnlyFolderSizeLimit", InPlace::ReadOnlyFolder, Shortage::SizeLimit}),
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
