#include "files/BmpFile.h"

#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/FileErrors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvarnet {

namespace {

// Closes a file descriptor when it goes out of scope, unless closed before.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now; false when the system reports an error (a delayed write failure).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

ByteBuffer ReadAll(int fd, const struct stat& info) {
    ByteBuffer data;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uint64_t>(info.st_size) > kMaxBmpFileBytes)
            throw SystemError(EFBIG);
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::size_t size = 0;
    for (;;) {
        if (data.capacity() - size < kChunk)
            data.reserve(std::max(data.capacity() * 2, size + kChunk));
        data.resize(data.capacity());
        const ssize_t got = ::read(fd, data.data() + size, data.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw StreamReadError();
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
        if (size > kMaxBmpFileBytes)
            throw SystemError(EFBIG);
    }
    data.resize(size);
    return data;
}

// False with errno set when not every byte could be written.
bool WriteAll(int fd, const ByteBuffer& bytes) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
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

void WriteInPlace(const std::string& target, const std::string& path, const ByteBuffer& bytes) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    if (!WriteAll(file.Get(), bytes) || !file.Close())
        throw StreamWriteError();
}

// The file a path names, through any symbolic links, so that saving replaces the file and
// keeps the link; the path itself when it names nothing yet.
std::string ResolvedPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ByteBuffer ReadFileBytes(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotOpenFileError(path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw CannotOpenFileError(path, errno);
    if (S_ISDIR(info.st_mode))
        throw CannotOpenFileError(path, EISDIR);
    ByteBuffer data = ReadAll(file.Get(), info);
    file.Close();
    return data;
}

TBitmap ReadBmpFile(const std::string& path) {
    return DecodeBmp(ReadFileBytes(path));
}

void LoadBmpFile(const std::string& path, TBitmap& picture) {
    TBitmap decoded = ReadBmpFile(path);
    picture.Assign(std::move(decoded));
}

void SaveBmpFile(const TBitmap& picture, const std::string& path) {
    const ByteBuffer bytes = EncodeBmp(picture);
    const std::string target = ResolvedPath(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        WriteInPlace(target, path, bytes);
        return;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw CannotCreateFileError(path, errno);

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + name + "-XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0)
        throw CannotCreateFileError(path, errno);
    ::fchmod(file.Get(), exists ? (info.st_mode & 07777) : NewFileMode());
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close()) {
        ::unlink(temporary.c_str());
        throw StreamWriteError();
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw CannotCreateFileError(path, error);
    }
}

} // namespace kvarnet
