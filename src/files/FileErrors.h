// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Error.h"

#include <cstdint>
#include <string>

namespace kvarnet {

// Why a file was refused or could not be read or written: what a tool or a test can tell
// apart where the user's message is the same for several of them.
enum class FileDefect : std::uint8_t {
    NotBmp,           // no "BM" signature
    HeaderSize,       // an info header of a size no BMP file has
    Planes,           // a plane count other than 1
    BitCount,         // bits per pixel other than 1, 4, 8, 16, 24 or 32
    Compression,      // a compression unknown, or not for these bits per pixel
    Size,             // a width or height of 0, negative or beyond 32 bits
    TopDownRunLength, // a run-length encoded picture stored top-down
    Masks,            // colour masks that overlap, wider than the pixel or not one run each
    Truncated,        // the file ends inside its headers, masks or colour table
    ReadFailed,       // the system failed to read the file
    FileTooLarge,     // a file longer than the reader takes
    PictureTooLarge,  // a picture whose pixels would exceed the memory allowed for one
    OutOfMemory,      // the file or its picture did not fit in memory
    CannotOpen,       // the system refuses to open the file
    NotAFile,         // the path names something other than a plain file
    CannotCreate,     // the system refuses to create or replace the file
    WriteFailed,      // writing stopped part-way
    CopyLeft,         // saved, but the copy of the old content beside the file stays
};

// The defect's name, one word or a few, for tools and test output.
const char* DefectName(FileDefect defect);

// An error of reading or writing a picture file: the user's message, and the defect.
class FileError : public Error {
public:
    FileError(const std::string& message, FileDefect defect) : Error(message), defect_(defect) {}
    FileDefect Defect() const noexcept { return defect_; }

private:
    FileDefect defect_;
};

// The errors of reading and writing picture files, each message built here and only here.
// `reason` is the system's text for an error number (strerror).

// The file ends inside its headers or colour table, or is shorter than a file header; or
// (ReadFailed) the system failed to read it.
FileError StreamReadError(FileDefect defect = FileDefect::Truncated);
// Not a BMP file, or one whose fields cannot make a picture.
FileError InvalidBitmapError(FileDefect defect);
// The system refuses to make the picture, for the reason of errno value `code`.
FileError SystemError(int code, FileDefect defect);
FileError CannotOpenFileError(const std::string& path, int code);
// The path names something other than a plain file (a pipe, a device, a socket).
FileError NotAFileError(const std::string& path);
FileError CannotCreateFileError(const std::string& path, int code);
// The path to save to names something that is neither a plain file nor a device (a pipe, a
// socket): refused as Open refuses it.
FileError NotAFileToSaveError(const std::string& path);
// Writing stopped part-way, for example on a full disk.
FileError StreamWriteError();
// The file was saved in place, but the copy of its old content kept beside it meanwhile, at
// `copy`, could not be removed, for the reason of errno value `code`.
FileError OldCopyLeftError(const std::string& copy, int code);

} // namespace kvarnet
