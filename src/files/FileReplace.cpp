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
// fails with EFBIG like any other failed write, and SIGPIPE, so that one to a pipe whose
// reader has left fails with EPIPE, instead of either signal ending the program.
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

// Has the disk hold room for the file `fd` at `size` bytes before any of its `oldSize` bytes
// is overwritten, so that a full disk or a file-size limit fails a write in place while the
// old content is still whole. The room is reserved beyond the end without changing the
// file's length; where the file system reserves no room (EOPNOTSUPP), the part beyond the
// old end is written with zeros instead, which takes the room as well and leaves the old
// bytes as they were. False with errno set when there is no room or the length exceeds the
// process's limit; the file then has its old length again.
bool ReserveRoom(int fd, std::uint64_t oldSize, std::uint64_t size) {
    // The limit holds only for writes that lengthen a file, which a reservation that keeps
    // the length is not.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    if (size == 0)
        return true;
    int reserved = 0;
    do
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return true;
    // No reservation on this file system: the part beyond the old end, which holds nothing of
    // the old file, is written now instead.
    if ((errno == EOPNOTSUPP || errno == ENOSYS) &&
        (size <= oldSize || WriteZeros(fd, oldSize, size - oldSize)))
        return true;
    // A reservation that failed part-way may hold room beyond the end, which cutting the file
    // to its length gives back; if that fails too, the reservation's failure is still the one
    // to report.
    const int reason = errno;
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(oldSize));
    errno = reason;
    return false;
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

// The prefix of the temporary files a save writes beside its target, followed by six
// random characters; the name is short whatever the target's, and taken only when free.
constexpr char kTemporaryName[] = ".kvarnet-save-XXXXXX";

// Gives the file `fd`, made without a name, the name `name`; false with errno set when it
// cannot have it (EEXIST: the name is taken). Through /proc where it is mounted, otherwise
// by the descriptor itself, which needs the privilege to do so.
bool LinkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the file `fd`, made without a name, a free name in `folder` after `pattern`, whose last
// six characters are replaced by random ones; the name, or "" with errno set when it can have
// none.
std::string LinkTemporaryName(int fd, const std::string& folder, const char* pattern) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = folder + pattern;
        std::array<std::uint8_t, 6> random{};
        if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
            return {};
        for (std::size_t i = 0; i < random.size(); ++i)
            name[name.size() - random.size() + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        if (LinkUnnamed(fd, name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// The prefix of the copy of a file's old content that a write in place keeps beside it,
// followed by six random characters.
constexpr char kOldCopyName[] = ".kvarnet-old-XXXXXX";

// The old content of a file that is written in place, kept in a file beside it while it is
// overwritten, so that a save killed half-way leaves it recoverable. None is made where the
// folder takes no new file, the file cannot be read or the disk has no room for the copy;
// the save then goes on without one.
class OldCopy {
public:
    // The copy is made without a name where the file system allows it and named only once
    // complete, so that a save killed while copying leaves no part copy that could be taken
    // for the old content.
    OldCopy(const std::string& folder, int original, std::uint64_t size)
        : file_(
              ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)) {
        const bool withoutName = file_.Get() >= 0;
        if (!withoutName) {
            name_ = folder + kOldCopyName;
            file_.Reset(::mkostemp(name_.data(), O_CLOEXEC));
            if (file_.Get() < 0) {
                name_.clear();
                return;
            }
        }
        if (!CopyBytes(original, file_.Get(), size) || ::fsync(file_.Get()) != 0)
            Remove();
        else if (withoutName)
            name_ = LinkTemporaryName(file_.Get(), folder, kOldCopyName);
    }
    OldCopy(const OldCopy&) = delete;
    OldCopy& operator=(const OldCopy&) = delete;
    // A copy that was neither put back nor removed stays: it may be all that is left of the
    // old content.
    ~OldCopy() = default;

    // Puts the old content back as the whole of `file`, `size` bytes, and removes the copy;
    // false, the copy staying, when there is none or that fails. A copy that could not be
    // named serves here all the same.
    bool PutBack(int file, std::uint64_t size) {
        if (file_.Get() < 0 || !CopyBytes(file_.Get(), file, size) ||
            ::ftruncate(file, static_cast<off_t>(size)) != 0 || ::fsync(file) != 0)
            return false;
        Remove();
        return true;
    }
    void Remove() {
        if (!name_.empty())
            ::unlink(name_.c_str());
        name_.clear();
        file_.Reset(-1);
    }

private:
    std::string name_;
    FileDescriptor file_;
};

// Writes over the existing file itself, so that it stays the same file: its owner, group,
// mode, links and attributes are untouched. Room for the new length is reserved first, so
// that a full disk or a file-size limit fails before the first byte is overwritten. While the
// old content is overwritten, a copy of it stays beside the file where `keepCopy` allows one
// (OldCopy), and a write that fails even so puts the old content back from it. The old
// content is overwritten from the start and cut to the new length only at the end, so the old
// file's blocks are reused.
void WriteInPlace(const std::string& target, const std::string& path, const FileContent& content,
                  bool keepCopy) {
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
    if (!ReserveRoom(file.Get(), oldSize, content.Size()))
        throw StreamWriteError();
    std::optional<OldCopy> copy;
    if (keepCopy && readable)
        copy.emplace(SplitPath(target).first, file.Get(), oldSize);
    if (!WriteAll(file.Get(), content) ||
        ::ftruncate(file.Get(), static_cast<off_t>(content.Size())) != 0 ||
        ::fsync(file.Get()) != 0) {
        if (copy)
            copy->PutBack(file.Get(), oldSize);
        throw StreamWriteError();
    }
    if (copy)
        copy->Remove();
    if (!file.Close())
        throw StreamWriteError();
}

enum class Replaced { Done, NotPossible };

// Writes the content to a new file beside `target` and puts it in the target's place once all
// of it is on disk. The new file is made without a name where the file system allows it, so
// that a save killed half-way leaves nothing behind; it is named only once written, a new
// target by its own name at once, an existing one by a temporary name that the target's
// takes over straight away. Elsewhere, or where a file without a name cannot be given one, it
// is written under a temporary name (kTemporaryName). For an existing target (`old` not
// null), the new file first takes the old one's owner, group, mode and extended attributes;
// NotPossible, with nothing left behind, when the folder takes no new file or any of these
// cannot be given.
Replaced ReplaceSafely(const std::string& target, const std::string& path,
                       const FileContent& content, const struct stat* old,
                       bool withoutName = true) {
    const std::string folder = SplitPath(target).first;
    FileDescriptor file(withoutName ? ::open(folder.empty() ? "." : folder.c_str(),
                                             O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                                    : -1);
    std::string temporary;
    struct Remover {
        const std::string* name;
        ~Remover() {
            if (name && !name->empty())
                ::unlink(name->c_str());
        }
    } remover{&temporary};
    if (file.Get() < 0) {
        withoutName = false;
        temporary = folder + kTemporaryName;
        file.Reset(::mkostemp(temporary.data(), O_CLOEXEC));
        if (file.Get() < 0) {
            temporary.clear();
            if (old)
                return Replaced::NotPossible;
            throw CannotCreateFileError(path, errno);
        }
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
    if (withoutName) {
        if (!old && LinkUnnamed(file.Get(), target)) {
            if (file.Close())
                return Replaced::Done;
            ::unlink(target.c_str());
            throw StreamWriteError();
        }
        temporary = LinkTemporaryName(file.Get(), folder, kTemporaryName);
        // No way to name a file made without one here: written again under a name.
        if (temporary.empty())
            return ReplaceSafely(target, path, content, old, false);
    }
    if (!file.Close())
        throw StreamWriteError();
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // A mount point (a bind-mounted file), a folder whose sticky bit keeps others' files:
        // the file stays and is written in place.
        if (old)
            return Replaced::NotPossible;
        throw CannotCreateFileError(path, errno);
    }
    temporary.clear();
    return Replaced::Done;
}

// True when the folder `folder` ("" for the current one) is append-only: files may be added
// to it but none removed or renamed, so that nothing written beside a file could take its
// place or be taken away again.
bool AppendOnlyFolder(const std::string& folder) {
    const FileDescriptor opened(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return opened.Get() >= 0 && ::ioctl(opened.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_APPEND_FL) != 0;
}

} // namespace

// How the file is replaced is decided here and only here: a new file and an ordinary file
// that may be are replaced whole; a character device is written as it is; an ordinary file
// that would not stay the same file if replaced is written in place; anything else (a pipe,
// a socket) is refused before anything is written.
void ReplaceFile(const std::string& path, const FileContent& content) {
    const SignalIgnored fileSizeLimitFailsWrites(SIGXFSZ);
    const SignalIgnored lostReaderFailsWrites(SIGPIPE);
    const std::string target = ResolvedPath(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw CannotCreateFileError(path, errno);
        ReplaceSafely(target, path, content, nullptr);
        return;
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
    // A file with several names stays one file only when written in place. In an append-only
    // folder nothing can take the file's place, and nothing made beside it could be removed
    // again: it is written in place before anything is made there, and without a copy.
    const bool appendOnly = AppendOnlyFolder(SplitPath(target).first);
    if (info.st_nlink > 1 || appendOnly ||
        ReplaceSafely(target, path, content, &info) == Replaced::NotPossible)
        WriteInPlace(target, path, content, !appendOnly);
}

} // namespace kvarnet
