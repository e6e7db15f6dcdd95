#pragma once

#include "drawing/TBitmap.h"
#include "files/BmpEncoder.h"

#include <cstddef>
#include <string>

namespace kvarnet {

// Files longer than this are refused as too large before they are read: no picture within
// kMaxPictureBytes needs a longer file.
inline constexpr std::size_t kMaxBmpFileBytes = (std::size_t{1} << 28) + (std::size_t{16} << 20);

// The whole content of the file at `path`, read as the editor reads a picture file: refused
// with "Cannot open file" when it cannot be opened and as too large beyond kMaxBmpFileBytes.
ByteBuffer ReadFileBytes(const std::string& path);

// Reads the BMP file at `path` into a new picture. Throws the messages of FileErrors.h.
TBitmap ReadBmpFile(const std::string& path);

// Reads the BMP file at `path` into `picture`. The file is decoded into a new picture first
// and only then put in place, so a failure leaves `picture` exactly as it was; on success the
// bitmap object, and so its canvas, stays the same and takes the file's size, pixels and
// format. Throws the messages of FileErrors.h.
void LoadBmpFile(const std::string& path, TBitmap& picture);

// Writes `picture` as a BMP file at `path` (EncodeBmp). The file is written beside the target
// under a temporary name and takes the target's place only once all of it is on disk, so a
// failure leaves an existing file as it was. A target that exists but is no ordinary file (a
// device) is written directly. Throws the messages of FileErrors.h.
void SaveBmpFile(const TBitmap& picture, const std::string& path);

} // namespace kvarnet
