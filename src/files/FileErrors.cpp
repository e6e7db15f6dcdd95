// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/FileErrors.h"

#include <cstring>

namespace kvarnet {

namespace {

// Copies the system's text for errno value `code` into a string, so callers can join it to their
// messages with `+`.
std::string Reason(int code) {
    return std::strerror(code);
}

} // namespace

// Each enumerator has its own case, so the name matches the order and meaning listed with
// FileDefect.
const char* DefectName(FileDefect defect) {
    switch (defect) {
    case FileDefect::NotBmp:
        return "not a BMP file";
    case FileDefect::HeaderSize:
        return "header size";
    case FileDefect::Planes:
        return "planes";
    case FileDefect::BitCount:
        return "bit count";
    case FileDefect::Compression:
        return "compression";
    case FileDefect::Size:
        return "size";
    case FileDefect::TopDownRunLength:
        return "top-down run-length";
    case FileDefect::Masks:
        return "masks";
    case FileDefect::Truncated:
        return "truncated";
    case FileDefect::ReadFailed:
        return "read failed";
    case FileDefect::FileTooLarge:
        return "file too large";
    case FileDefect::PictureTooLarge:
        return "picture too large";
    case FileDefect::OutOfMemory:
        return "out of memory";
    case FileDefect::CannotOpen:
        return "cannot open";
    case FileDefect::NotAFile:
        return "not a file";
    case FileDefect::CannotCreate:
        return "cannot create";
    case FileDefect::WriteFailed:
        return "write failed";
    case FileDefect::CopyLeft:
        return "copy left";
    }
    // Reached only for a value cast into FileDefect that names none of its enumerators.
    return "unknown";
}

FileError StreamReadError(FileDefect defect) {
    return {"Stream read error", defect};
}

FileError InvalidBitmapError(FileDefect defect) {
    return {"Bitmap image is not valid", defect};
}

// The message spans two lines joined by "\r\n": for code 12 it starts "System Error.  Code: 12."
// and the second line is strerror's text for 12.
FileError SystemError(int code, FileDefect defect) {
    return {"System Error.  Code: " + std::to_string(code) + ".\r\n" + Reason(code), defect};
}

// The path is shown in double quotes, followed by the system's reason, with the CannotOpen defect.
FileError CannotOpenFileError(const std::string& path, int code) {
    return {"Cannot open file \"" + path + "\". " + Reason(code), FileDefect::CannotOpen};
}

FileError NotAFileError(const std::string& path) {
    return {"Cannot open file \"" + path + "\". Not a regular file", FileDefect::NotAFile};
}

FileError CannotCreateFileError(const std::string& path, int code) {
    return {"Cannot create file \"" + path + "\". " + Reason(code), FileDefect::CannotCreate};
}

// Gives the same NotAFile defect as NotAFileError, so a tool tells the two apart only by the
// message's "create" instead of "open".
FileError NotAFileToSaveError(const std::string& path) {
    return {"Cannot create file \"" + path + "\". Not a regular file", FileDefect::NotAFile};
}

FileError StreamWriteError() {
    return {"Stream write error", FileDefect::WriteFailed};
}

// `copy` is named in the message, so the user can find and delete the leftover file by hand.
FileError OldCopyLeftError(const std::string& copy, int code) {
    return {"Cannot delete file \"" + copy + "\". " + Reason(code), FileDefect::CopyLeft};
}

} // namespace kvarnet
