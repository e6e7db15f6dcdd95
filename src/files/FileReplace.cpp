// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileReplace.h"

#include "files/FileDescriptor.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvarnet {

namespace {

// While it lives, signal `number` is ignored and the one it replaced is put back afterwards.
// Ignored during a replace: SIGXFSZ, so that a write beyond the process's file-size limit
// fails with EFBIG like any other failed write instead of ending the program.
class SignalIgnored {
public:
    explicit SignalIgnored(int number) : number_(number) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(number_, &ignore, &previous_) == 0;
    }
    SignalIgnored(const SignalIgnored&) = delete;
    SignalIgnored& operator=(const SignalIgnored&) = delete;
    ~SignalIgnored() {
        if (restore_)
            ::sigaction(number_, &previous_, nullptr);
    }

private:
    int number_;
    struct sigaction previous_ {};
    bool restore_ = false;
};

// Hands all `size` bytes at `at` to put(bytes, count), which writes some of them and returns
// how many, as write() does, until every one is written; false with errno set when not all of
// them could be.
template <typename Put>
bool PutAll(const std::uint8_t* at, std::size_t size, Put put) {
    while (size > 0) {
        const ssize_t done = put(at, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// False with errno set when not every byte could be written.
bool WriteAll(int fd, const std::uint8_t* at, std::size_t size) {
    return PutAll(at, size, [fd](const std::uint8_t* bytes, std::size_t count) {
        return ::write(fd, bytes, count);
    });
}

// Writes the whole content, a piece at a time as it is handed over: the one place where a
// replace writes its bytes. False with errno set when not all of them could be written.
bool WriteAll(int fd, const FileContent& content) {
    return content.WriteTo(
        [fd](const std::uint8_t* bytes, std::size_t size) { return WriteAll(fd, bytes, size); });
}

// A character device (a terminal, /dev/full) is written as it is. What the path names is
// checked again once it is open, so that a pipe put in the device's place meanwhile is
// refused rather than waited for.
void WriteDevice(const std::string& target, const std::string& path, const FileContent& content) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw CannotCreateFileError(path, errno);
    if (!S_ISCHR(info.st_mode))
        throw NotAFileToSaveError(path);
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags == -1 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        throw CannotCreateFileError(path, errno);
    if (!WriteAll(file.Get(), content) || !file.Close())
        throw StreamWriteError();
}

// Writes all `size` bytes at `at` to the file at `offset`, leaving its position alone; false
// with errno set when not all of them could be written.
bool WriteAllAt(int fd, const std::uint8_t* at, std::size_t size, off_t offset) {
    return PutAll(at, size, [fd, &offset](const std::uint8_t* bytes, std::size_t count) {
        const ssize_t put = ::pwrite(fd, bytes, count, offset);
        if (put > 0)
            offset += put;
        return put;
    });
}

// Writes `size` zero bytes from `offset` on; false with errno set when not all of them could
// be written.
bool WriteZeros(int fd, std::uint64_t offset, std::uint64_t size) {
    static constexpr std::array<std::uint8_t, 64 * 1024> kZeros{};
    while (size > 0) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, kZeros.size()));
        if (!WriteAllAt(fd, kZeros.data(), piece, static_cast<off_t>(offset)))
            return false;
        offset += piece;
        size -= piece;
    }
    return true;
}

// How room for a file's new length is had before any of its old bytes is overwritten.
enum class Room : std::uint8_t {
    Reserved,     // the disk holds it, or the file is not longer than before
    ZerosToWrite, // the file system reserves no room: the part beyond the old end, which holds
                  // nothing of the old file, is to be written with zeros instead, which takes
                  // the room as well
    None,         // no room, or a length beyond the process's limit (errno set)
};

// Has the disk hold room for the file `fd` at `size` bytes before any of its `oldSize` bytes
// is overwritten, so that a full disk or a file-size limit fails a write in place while the
// old content is still whole. The room is reserved beyond the end without changing the
// file's length; a failed reservation leaves the file at its old length.
Room ReserveRoom(int fd, std::uint64_t oldSize, std::uint64_t size) {
    // The limit holds only for writes that lengthen a file, which a reservation that keeps
    // the length is not.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        errno = EFBIG;
        return Room::None;
    }
    if (size == 0)
        return Room::Reserved;
    int reserved = 0;
    do
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return Room::Reserved;
    if (errno == EOPNOTSUPP || errno == ENOSYS)
        return size <= oldSize ? Room::Reserved : Room::ZerosToWrite;
    // A reservation that failed part-way may hold room beyond the end, which cutting the file
    // to its length gives back; if that fails too, the reservation's failure is still the one
    // to report.
    const int reason = errno;
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(oldSize));
    errno = reason;
    return Room::None;
}

// Copies `size` bytes from `from` at `in` to `to` at `out` by reading and writing them;
// false with errno set when not all of them could be copied.
bool CopyByReading(int from, off_t in, int to, off_t out, std::uint64_t size) {
    std::array<std::uint8_t, 64 * 1024> buffer{};
    while (size > 0) {
        const ssize_t got =
            ::pread(from, buffer.data(),
                    static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size())), in);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = ENODATA;
            return false;
        }
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(got), out))
            return false;
        out += got;
        in += got;
        size -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// Copies the first `size` bytes of `from` over the start of `to`, by the file system itself
// where it can; false with errno set when not all of them could be copied.
bool CopyBytes(int from, int to, std::uint64_t size) {
    off_t in = 0;
    off_t out = 0;
    while (size > 0) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, size, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 &&
            (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS))
            return CopyByReading(from, in, to, out, size);
        if (copied <= 0) {
            if (copied == 0)
                errno = ENODATA;
            return false;
        }
        size -= static_cast<std::uint64_t>(copied);
    }
    return true;
}

// The folder part of `path` with its slash ("" for a bare name) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The file a path names, through any symbolic links, so that saving replaces the file and
// keeps the links. A link to a file that does not exist yet names that file; a path that
// names nothing is the path itself.
std::string ResolvedPath(const std::string& path) {
    // Freed also when copying it runs out of memory.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (real)
        return std::string(real.get());
    std::string at = path;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        std::string content(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = ::readlink(at.c_str(), content.data(), content.size());
        if (length <= 0)
            return at;
        content.resize(static_cast<std::size_t>(length));
        if (content.front() != '/')
            content.insert(0, SplitPath(at).first);
        at = std::move(content);
    }
    return at;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The names of a file's extended attributes (ACLs among them); false when they cannot be
// listed.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size =
            fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                    : ::listxattr(path.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return true;
    }
}

// Gives the new file `fd` the extended attributes of `original` and no others; false when
// any of them cannot be copied.
bool CopyAttributes(const std::string& original, int fd) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(original, -1, wanted) || !AttributeNames({}, fd, present))
        return false;
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    for (const std::string& name : wanted) {
        const ssize_t size = ::getxattr(original.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(original.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

// The prefixes of the files a save makes beside its target, each followed by six random
// characters, so that the name is short whatever the target's. A ".kvarnet-save-" file is one
// a save was still making or had not yet put in place: the target holds its old content, and
// the file may be deleted. A ".kvarnet-old-" file is a complete copy of the old content of a
// file being written in place, named only once complete and on disk.
constexpr char kWorkingPrefix[] = ".kvarnet-save-";
constexpr char kOldCopyPrefix[] = ".kvarnet-old-";

// `prefix` followed by six random characters; "" with errno set when there is no randomness.
std::string RandomName(const char* prefix) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<std::uint8_t, 6> random{};
    ssize_t got = 0;
    do
        got = ::getrandom(random.data(), random.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(random.size())) {
        if (got >= 0)
            errno = EAGAIN;
        return {};
    }
    std::string name = prefix;
    for (const std::uint8_t byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// How many free names are tried before giving up on a folder.
constexpr int kNameTries = 100;

// The folder of the file saved, opened once: the files a save makes beside its target are made,
// named and removed relative to it, so that their names are short whatever the target's path,
// and it is synced so that those names last through a power cut.
class Folder {
public:
    explicit Folder(const std::string& path) {
        const char* name = path.empty() ? "." : path.c_str();
        folder_.Reset(::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder_.Get() >= 0)
            return;
        // A folder that may be searched but not read still takes new files by name.
        error_ = errno;
        folder_.Reset(::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder_.Get() < 0)
            error_ = errno;
        syncs_ = false;
    }

    // The folder's descriptor; -1, with Error() the reason, when it cannot be opened at all.
    int Get() const { return folder_.Get(); }
    int Error() const { return error_; }

    // Whether files without a name are tried here; after the first one that cannot be made or
    // named, all files beside the target are made with a name.
    bool MakesUnnamed() const { return makesUnnamed_; }
    void MakeNamedOnly() { makesUnnamed_ = false; }

    // Files may be added to an append-only folder but none removed or renamed.
    bool AppendOnly() const {
        int flags = 0;
        return ::ioctl(folder_.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    }

    // Makes the names given in the folder last through a power cut. False, with errno set,
    // where the disk reports a failure; a folder that could only be opened for its names and a
    // file system that syncs no folders (EINVAL) have nothing more to be done for them.
    bool Sync() const {
        if (!syncs_ || ::fsync(folder_.Get()) == 0)
            return true;
        return errno == EINVAL;
    }

private:
    FileDescriptor folder_{-1};
    int error_ = 0;
    bool syncs_ = true;
    bool makesUnnamed_ = true;
};

// A file made beside the target, readable and writable by its owner only: without a name
// (O_TMPFILE) where the folder makes such files, so that a save killed while writing it leaves
// nothing behind, and otherwise under a working name (kWorkingPrefix). It is given its name
// only once complete; a working name still held is removed when it goes out of scope.
class FileBeside {
public:
    // Get() < 0, with errno set, when no file can be made.
    explicit FileBeside(Folder& folder) : folder_(folder) {
        if (folder.Get() < 0) {
            errno = folder.Error();
            return;
        }
        if (folder.MakesUnnamed()) {
            file_.Reset(::openat(folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
            if (file_.Get() >= 0) {
                unnamed_ = true;
                return;
            }
            folder.MakeNamedOnly();
        }
        for (int tries = 0; tries < kNameTries; ++tries) {
            working_ = RandomName(kWorkingPrefix);
            if (working_.empty())
                return;
            file_.Reset(::openat(folder.Get(), working_.c_str(),
                                 O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600));
            if (file_.Get() >= 0 || errno != EEXIST)
                break;
        }
        if (file_.Get() < 0)
            working_.clear();
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside() {
        if (!working_.empty())
            ::unlinkat(folder_.Get(), working_.c_str(), 0);
    }

    int Get() const { return file_.Get(); }

    // True when the file was made without a name and the folder has since turned out not to
    // let such a file be named: the same file is to be made again, with a name.
    bool ToBeMadeAgain() const { return unnamed_ && !folder_.MakesUnnamed(); }

    // Gives the file the name `name`, which must be free: a file that has it meanwhile keeps
    // it, and the answer is false with errno EEXIST. False with errno set on any failure.
    bool Name(const std::string& name) {
        if (unnamed_)
            return LinkUnnamed(name);
        if (::renameat2(folder_.Get(), working_.c_str(), folder_.Get(), name.c_str(),
                        RENAME_NOREPLACE) != 0) {
            // A file system that cannot refuse to replace by rename does so by link.
            if (errno != EINVAL ||
                ::linkat(folder_.Get(), working_.c_str(), folder_.Get(), name.c_str(), 0) != 0)
                return false;
            ::unlinkat(folder_.Get(), working_.c_str(), 0);
        }
        working_.clear();
        return true;
    }

    // Gives the file a free name after `prefix` (RandomName); the name, or "" with errno set.
    std::string NameFree(const char* prefix) {
        for (int tries = 0; tries < kNameTries; ++tries) {
            std::string name = RandomName(prefix);
            if (name.empty())
                return {};
            if (Name(name))
                return name;
            if (errno != EEXIST)
                return {};
        }
        return {};
    }

    // Puts the file in the place of the file named `name`, which it replaces at once; false
    // with errno set when it cannot, and the file named `name` is as it was.
    bool Replace(const std::string& name) {
        if (unnamed_) {
            std::string working = NameFree(kWorkingPrefix);
            if (working.empty())
                return false;
            unnamed_ = false;
            working_ = std::move(working);
        }
        if (::renameat(folder_.Get(), working_.c_str(), folder_.Get(), name.c_str()) != 0)
            return false;
        working_.clear();
        return true;
    }

private:
    // Through /proc where it is mounted, otherwise by the descriptor itself, which needs the
    // privilege to do so. Where neither works, the folder makes named files from then on.
    bool LinkUnnamed(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
        if (::linkat(AT_FDCWD, self.c_str(), folder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        if (::linkat(file_.Get(), "", folder_.Get(), name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            folder_.MakeNamedOnly();
        return false;
    }

    Folder& folder_;
    FileDescriptor file_{-1};
    bool unnamed_ = false;
    std::string working_;
};

// The old content of a file that is written in place, kept in a file beside it while it is
// overwritten, so that a save killed half-way leaves it recoverable. The copy takes its name
// (kOldCopyPrefix) only once complete and on disk. None is made where the folder takes no new
// file, the file cannot be read or the disk has no room for the copy; the save then goes on
// without one.
class OldCopy {
public:
    OldCopy(Folder& folder, int original, std::uint64_t size) : folder_(folder) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            file_.emplace(folder);
            if (file_->Get() < 0 || !CopyBytes(original, file_->Get(), size) ||
                ::fsync(file_->Get()) != 0)
                break;
            name_ = file_->NameFree(kOldCopyPrefix);
            if (!name_.empty())
                return;
            if (!file_->ToBeMadeAgain())
                break;
        }
        file_.reset();
    }
    OldCopy(const OldCopy&) = delete;
    OldCopy& operator=(const OldCopy&) = delete;
    // A copy that was neither put back nor removed stays: it may be all that is left of the
    // old content.
    ~OldCopy() = default;

    bool Made() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }

    // Puts the old content back as the whole of `file`, `size` bytes, and removes the copy;
    // false, the copy staying, when that fails.
    bool PutBack(int file, std::uint64_t size) {
        return CopyBytes(file_->Get(), file, size) &&
               ::ftruncate(file, static_cast<off_t>(size)) == 0 && ::fsync(file) == 0 && Remove();
    }
    // False, with errno set, when the copy stays.
    bool Remove() {
        if (::unlinkat(folder_.Get(), name_.c_str(), 0) != 0)
            return false;
        name_.clear();
        file_.reset();
        return true;
    }

private:
    Folder& folder_;
    std::optional<FileBeside> file_;
    std::string name_;
};

// A failure to write the file in place for the reason of errno value `reason`. A file that
// took none of the bytes of its first write, for any reason but a lack of room, cannot be
// written at all (the files of /proc): its failure is that it cannot be created.
FileError WriteInPlaceError(int file, std::uint64_t oldSize, const std::string& path, int reason) {
    struct stat info {};
    const bool untouched = ::lseek(file, 0, SEEK_CUR) == 0 && ::fstat(file, &info) == 0 &&
                           static_cast<std::uint64_t>(info.st_size) == oldSize;
    if (untouched && reason != ENOSPC && reason != EDQUOT && reason != EFBIG)
        return CannotCreateFileError(path, reason);
    return StreamWriteError();
}

// Writes over the existing file itself, so that it stays the same file: its owner, group,
// mode, links and attributes are untouched. Room for the new length is reserved first, so
// that a full disk or a file-size limit fails before the first byte is overwritten. While the
// old content is overwritten, a copy of it stays beside the file where `keepCopy` allows one
// (OldCopy), named and synced with its folder before the first byte of the file is written
// (also the zeros beyond the old end, where the file system reserves no room), and a write
// that fails even so puts the old content back from it. The old content is overwritten from
// the start and cut to the new length only at the end, so the old file's blocks are reused.
void WriteInPlace(Folder& folder, const std::string& target, const std::string& path,
                  const FileContent& content, bool keepCopy) {
    // Opened for reading as well where the file may be read, for the copy of its old content.
    FileDescriptor file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    const bool readable = file.Get() >= 0;
    if (!readable)
        file.Reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw CannotCreateFileError(path, errno);
    const auto oldSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t size = content.Size();
    const Room room = ReserveRoom(file.Get(), oldSize, size);
    if (room == Room::None)
        throw StreamWriteError();
    std::optional<OldCopy> copy;
    if (keepCopy && readable) {
        copy.emplace(folder, file.Get(), oldSize);
        if (!copy->Made()) {
            copy.reset();
        } else if (!folder.Sync()) {
            copy->Remove();
            throw StreamWriteError();
        }
    }
    if (room == Room::ZerosToWrite && !WriteZeros(file.Get(), oldSize, size - oldSize)) {
        const int reason = errno;
        const FileError error = WriteInPlaceError(file.Get(), oldSize, path, reason);
        [[maybe_unused]] const int cut = ::ftruncate(file.Get(), static_cast<off_t>(oldSize));
        if (copy)
            copy->Remove();
        throw error;
    }
    if (!WriteAll(file.Get(), content) || ::ftruncate(file.Get(), static_cast<off_t>(size)) != 0 ||
        ::fsync(file.Get()) != 0) {
        const FileError error = WriteInPlaceError(file.Get(), oldSize, path, errno);
        if (copy)
            copy->PutBack(file.Get(), oldSize);
        throw error;
    }
    // The save is done; a copy that stays would be taken for the remains of one that was not.
    if (copy && !copy->Remove())
        throw OldCopyLeftError(SplitPath(target).first + copy->Name(), errno);
}

enum class Replaced : std::uint8_t { Done, NotPossible, Appeared };

// Writes the content to a new file beside `target` (FileBeside) and puts it in the target's
// place once all of it is on disk, then syncs the folder so that the new name lasts. A new
// target is named at once, and only while no file has that name: Appeared, with nothing left
// behind, when one has appeared since it was looked for. For an existing target (`old` not
// null), the new file first takes the old one's owner, group, mode and extended attributes;
// NotPossible, with nothing left behind, when the folder takes no new file, any of these
// cannot be given or the target cannot be replaced (a bind-mounted file, a sticky folder).
Replaced ReplaceSafely(Folder& folder, const std::string& target, const std::string& path,
                       const FileContent& content, const struct stat* old) {
    const std::string name = SplitPath(target).second;
    for (;;) {
        FileBeside file(folder);
        if (file.Get() < 0) {
            if (old)
                return Replaced::NotPossible;
            throw CannotCreateFileError(path, errno);
        }
        if (old) {
            struct stat made {};
            if (::fstat(file.Get(), &made) != 0)
                return Replaced::NotPossible;
            if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
                ::fchown(file.Get(), old->st_uid, old->st_gid) != 0)
                return Replaced::NotPossible;
            if (!CopyAttributes(target, file.Get()))
                return Replaced::NotPossible;
            if (::fchmod(file.Get(), old->st_mode & 07777) != 0)
                return Replaced::NotPossible;
        } else if (::fchmod(file.Get(), NewFileMode()) != 0) {
            throw CannotCreateFileError(path, errno);
        }
        if (!WriteAll(file.Get(), content) || ::fsync(file.Get()) != 0)
            throw StreamWriteError();
        if (old ? file.Replace(name) : file.Name(name))
            break;
        if (file.ToBeMadeAgain())
            continue;
        if (!old && errno == EEXIST)
            return Replaced::Appeared;
        if (old)
            return Replaced::NotPossible;
        throw CannotCreateFileError(path, errno);
    }
    // The new file is on disk under the target's name; a folder whose sync fails leaves that
    // name to the system's own writing, which is no reason to call the save failed.
    [[maybe_unused]] const bool synced = folder.Sync();
    return Replaced::Done;
}

} // namespace

// How the file is replaced is decided here and only here: a new file and an ordinary file
// that may be are replaced whole; a character device is written as it is; an ordinary file
// that would not stay the same file if replaced is written in place; anything else (a pipe,
// a socket) is refused before anything is written. A file that appears at a new target's
// name while the save runs is then handled as the existing file it is.
void ReplaceFile(const std::string& path, const FileContent& content) {
    const SignalIgnored fileSizeLimitFailsWrites(SIGXFSZ);
    const std::string target = ResolvedPath(path);
    Folder folder(SplitPath(target).first);
    for (int looks = 0;; ++looks) {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0) {
            if (errno != ENOENT)
                throw CannotCreateFileError(path, errno);
            if (ReplaceSafely(folder, target, path, content, nullptr) == Replaced::Done)
                return;
            if (looks == 2)
                throw CannotCreateFileError(path, EEXIST);
            continue;
        }
        if (S_ISDIR(info.st_mode))
            throw CannotCreateFileError(path, EISDIR);
        if (S_ISCHR(info.st_mode)) {
            WriteDevice(target, path, content);
            return;
        }
        if (!S_ISREG(info.st_mode))
            throw NotAFileToSaveError(path);
        if (::access(target.c_str(), W_OK) != 0)
            throw CannotCreateFileError(path, errno);
        // A file with several names stays one file only when written in place. In an
        // append-only folder nothing can take the file's place, and nothing made beside it
        // could be removed again: it is written in place before anything is made there, and
        // without a copy.
        const bool appendOnly = folder.AppendOnly();
        if (info.st_nlink > 1 || appendOnly ||
            ReplaceSafely(folder, target, path, content, &info) == Replaced::NotPossible)
            WriteInPlace(folder, target, path, content, !appendOnly);
        return;
    }
}

} // namespace kvarnet
