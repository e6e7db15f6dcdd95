// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileReplace.h"

#include "files/FileDescriptor.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvarnet {

namespace {

// While it lives, a write beyond the process's file-size limit fails with EFBIG like any
// other failed write, instead of the signal ending the program.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
    ~FileSizeSignalIgnored() {
        if (restore_)
            ::sigaction(SIGXFSZ, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

// False with errno set when not every byte could be written.
bool WriteAll(int fd, const std::uint8_t* at, std::size_t left) {
    while (left > 0) {
        const ssize_t put = ::write(fd, at, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        at += put;
        left -= static_cast<std::size_t>(put);
    }
    return true;
}

// Writes the whole content, a piece at a time as it is handed over: the one place where a
// replace writes its bytes. False with errno set when not all of them could be written.
bool WriteAll(int fd, const FileContent& content) {
    return content.WriteTo(
        [fd](const std::uint8_t* bytes, std::size_t size) { return WriteAll(fd, bytes, size); });
}

// A target that is no ordinary file (a device, a pipe) is written as it is. A pipe nobody
// reads from is refused at once instead of waiting for a reader.
void WriteDevice(const std::string& target, const std::string& path, const FileContent& content) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags == -1 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        throw CannotCreateFileError(path, errno);
    if (!WriteAll(file.Get(), content) || !file.Close())
        throw StreamWriteError();
}

// Writes over the existing file itself, so that it stays the same file: its owner, group,
// mode, links and attributes are untouched. The old content is overwritten from the start
// and cut to the new length only at the end, so the old file's blocks are reused.
void WriteInPlace(const std::string& target, const std::string& path, const FileContent& content) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    if (!WriteAll(file.Get(), content) ||
        ::ftruncate(file.Get(), static_cast<off_t>(content.Size())) != 0 ||
        ::fsync(file.Get()) != 0 || !file.Close())
        throw StreamWriteError();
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

enum class Replaced { Done, NotPossible };

// Writes the content to a temporary file beside `target` and puts it in the target's place
// once all of it is on disk. For an existing target (`old` not null), the new file first
// takes the old one's owner, group, mode and extended attributes; NotPossible, with nothing
// left behind, when the folder takes no new file or any of these cannot be given.
Replaced ReplaceSafely(const std::string& target, const std::string& path,
                       const FileContent& content, const struct stat* old) {
    std::string temporary = SplitPath(target).first + kTemporaryName;
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        if (old)
            return Replaced::NotPossible;
        throw CannotCreateFileError(path, errno);
    }
    struct Remover {
        const std::string* name;
        ~Remover() {
            if (name)
                ::unlink(name->c_str());
        }
    } remover{&temporary};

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

    if (!WriteAll(file.Get(), content) || ::fsync(file.Get()) != 0 || !file.Close())
        throw StreamWriteError();
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // A mount point (a bind-mounted file), a folder whose sticky bit keeps others' files:
        // the file stays and is written in place.
        if (old)
            return Replaced::NotPossible;
        throw CannotCreateFileError(path, errno);
    }
    remover.name = nullptr;
    return Replaced::Done;
}

} // namespace

// How the file is replaced is decided here and only here: a new file and an ordinary file
// that may be are replaced whole; a device is written as it is; an ordinary file that would
// not stay the same file if replaced is written in place.
void ReplaceFile(const std::string& path, const FileContent& content) {
    const FileSizeSignalIgnored fileSizeLimitFailsWrites;
    const std::string target = ResolvedPath(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw CannotCreateFileError(path, errno);
        ReplaceSafely(target, path, content, nullptr);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        WriteDevice(target, path, content);
        return;
    }
    if (::access(target.c_str(), W_OK) != 0)
        throw CannotCreateFileError(path, errno);
    // A file with several names stays one file only when written in place.
    if (info.st_nlink > 1 || ReplaceSafely(target, path, content, &info) == Replaced::NotPossible)
        WriteInPlace(target, path, content);
}

} // namespace kvarnet
