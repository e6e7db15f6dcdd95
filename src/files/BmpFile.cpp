// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BmpFile.h"

#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/FileDescriptor.h"
#include "files/FileErrors.h"
#include "files/FileReplace.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvarnet {

namespace {

// Reads up to `capacity` bytes into `data`; the number read, fewer only at the end of the file.
std::size_t ReadInto(int fd, std::uint8_t* data, std::size_t capacity) {
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t got = ::read(fd, data + size, capacity - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw StreamReadError(FileDefect::ReadFailed);
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    return size;
}

// The size of the plain file described by `info`, refused as too large beyond kMaxBmpFileBytes.
std::size_t KnownSize(const struct stat& info) {
    if (static_cast<std::uint64_t>(info.st_size) > kMaxBmpFileBytes)
        throw SystemError(EFBIG, FileDefect::FileTooLarge);
    return static_cast<std::size_t>(info.st_size);
}

// The file's bytes to its end, read straight into a buffer of the size the file reports and
// on past it: some files report a size of 0 and yet have content (those of /proc). Refused as
// too large beyond kMaxBmpFileBytes.
ByteBuffer ReadToEnd(int fd, const struct stat& info) {
    ByteBuffer data(KnownSize(info));
    data.resize(ReadInto(fd, data.data(), data.size()));
    if (data.size() < KnownSize(info))
        return data;
    // At the reported end: whatever follows is added a piece at a time, so that a file that
    // ends there is not copied.
    std::array<std::uint8_t, 4096> piece{};
    for (;;) {
        const std::size_t got = ReadInto(fd, piece.data(), piece.size());
        if (got == 0)
            break;
        if (data.size() + got > kMaxBmpFileBytes)
            throw SystemError(EFBIG, FileDefect::FileTooLarge);
        data.insert(data.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return data;
}

// Opens the plain file at `path` for reading, its description in `info`.
int OpenPlainFile(const std::string& path, struct stat& info) {
    // Not waiting for a writer when the path is a pipe: it is refused below.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        // A socket cannot be opened at all; it is refused as what it is.
        const int reason = errno;
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode))
            throw NotAFileError(path);
        throw CannotOpenFileError(path, reason);
    }
    if (::fstat(file.Get(), &info) != 0)
        throw CannotOpenFileError(path, errno);
    if (S_ISDIR(info.st_mode))
        throw CannotOpenFileError(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw NotAFileError(path);
    const int fd = file.Get();
    file.Release();
    return fd;
}

} // namespace

ByteBuffer ReadFileBytes(const std::string& path) {
    try {
        struct stat info {};
        FileDescriptor file(OpenPlainFile(path, info));
        ByteBuffer data = ReadToEnd(file.Get(), info);
        file.Close();
        return data;
    } catch (const std::bad_alloc&) {
        throw SystemError(ENOMEM, FileDefect::OutOfMemory);
    }
}

TBitmap ReadBmpFile(const std::string& path) {
    try {
        struct stat info {};
        FileDescriptor file(OpenPlainFile(path, info));
        // A file that reports no size may yet have content, which is read whole.
        if (info.st_size == 0) {
            const ByteBuffer content = ReadToEnd(file.Get(), info);
            file.Close();
            return DecodeBmp(content);
        }
        TBitmap picture = DecodeBmp(KnownSize(info), [&file](std::uint8_t* into, std::size_t size) {
            return ReadInto(file.Get(), into, size);
        });
        file.Close();
        return picture;
    } catch (const std::bad_alloc&) {
        // The file or its picture did not fit in memory: as for a picture the system
        // refuses to make.
        throw SystemError(ENOMEM, FileDefect::OutOfMemory);
    }
}

void LoadBmpFile(const std::string& path, TPicture& surface) {
    TBitmap decoded = ReadBmpFile(path);
    surface.Bitmap().Assign(std::move(decoded));
}

void SaveBmpFile(const TBitmap& picture, const std::string& path) {
    // All that writing needs is allocated before anything is written, so that running out
    // of memory leaves the old file as it was.
    ReplaceFile(path, BmpEncoding(picture));
}

} // namespace kvarnet
