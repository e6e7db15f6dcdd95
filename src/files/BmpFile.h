// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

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
// with "Cannot open file" when it cannot be opened or is no plain file, and as too large
// beyond kMaxBmpFileBytes. The file's size is read once, straight into the buffer.
ByteBuffer ReadFileBytes(const std::string& path);

// Reads the BMP file at `path` into a new picture, its uncompressed rows a piece at a time as
// they are decoded (DecodeBmp with a reader), so that no copy of the whole file is made.
// Throws the messages of FileErrors.h; when
// the file or its picture does not fit in memory, the system error of code 12 (ENOMEM).
TBitmap ReadBmpFile(const std::string& path);

// Reads the BMP file at `path` into `picture`. The file is decoded into a new picture first
// and only then put in place, so a failure leaves `picture` exactly as it was; on success the
// bitmap object, and so its canvas, stays the same and takes the file's size, pixels and
// format. Throws the messages of FileErrors.h.
void LoadBmpFile(const std::string& path, TBitmap& picture);

// Writes `picture` as a BMP file at `path` as EncodeBmp makes it, a piece at a time
// (BmpEncoding), with all the memory that takes held before anything is written.
// A path through symbolic links writes the file they lead to, also one that does not exist
// yet. A new file, or an existing one whose owner, group, mode and extended attributes can
// all be given to a new file, is written beside the target under a temporary name starting
// ".kvarnet-save-" and takes the target's place only once all of it is on disk, so a failure
// leaves the old file as it was. An existing file with several names, or one that the folder
// or the system does not let be replaced (a read-only or sticky folder, another user's file,
// a bind-mounted file), is written in place and stays the same file. A target that exists but
// is no ordinary file (a device) is written directly; a pipe without a reader is refused at
// once. A write beyond the process's file-size limit fails as any other. Throws the messages
// of FileErrors.h.
void SaveBmpFile(const TBitmap& picture, const std::string& path);

} // namespace kvarnet
