#pragma once

#include "drawing/Error.h"

#include <string>

namespace kvarnet {

// The errors of reading and writing picture files, each message built here and only here.
// `reason` is the system's text for an error number (strerror).

// The file ends inside its headers or colour table, or is shorter than a file header.
Error StreamReadError();
// Not a BMP file, or one whose fields cannot make a picture.
Error InvalidBitmapError();
// The system refuses to make the picture, for the reason of errno value `code`.
Error SystemError(int code);
Error CannotOpenFileError(const std::string& path, int code);
// The path names something other than a plain file (a pipe, a device, a socket).
Error NotAFileError(const std::string& path);
Error CannotCreateFileError(const std::string& path, int code);
// Writing stopped part-way, for example on a full disk.
Error StreamWriteError();

} // namespace kvarnet
