#include "files/FileErrors.h"

#include <cstring>

namespace kvarnet {

namespace {

std::string Reason(int code) {
    return std::strerror(code);
}

} // namespace

Error StreamReadError() {
    return Error("Stream read error");
}

Error InvalidBitmapError() {
    return Error("Bitmap image is not valid");
}

Error SystemError(int code) {
    return Error("System Error.  Code: " + std::to_string(code) + ".\r\n" + Reason(code));
}

Error CannotOpenFileError(const std::string& path, int code) {
    return Error("Cannot open file \"" + path + "\". " + Reason(code));
}

Error NotAFileError(const std::string& path) {
    return Error("Cannot open file \"" + path + "\". Not a regular file");
}

Error CannotCreateFileError(const std::string& path, int code) {
    return Error("Cannot create file \"" + path + "\". " + Reason(code));
}

Error StreamWriteError() {
    return Error("Stream write error");
}

} // namespace kvarnet
