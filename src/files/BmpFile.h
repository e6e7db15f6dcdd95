// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"
#include "drawing/TPicture.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"

#include <cstddef>
#include <string>

namespace kvarnet {

// Files longer than this are refused as too large before they are read: no picture within
// kMaxPictureBytes needs a longer file. Its pixel data take at most 4 bytes a pixel (32-bit
// pixels, or rows of one pixel padded to 4 bytes), as much as its pixels take in memory;
// 16 MiB more leave room for headers, a colour table and gaps.
inline constexpr std::size_t kMaxBmpFileBytes = kMaxPictureBytes + (std::size_t{16} << 20);

// The whole content of the file at `path`, read as the editor reads a picture file: refused
// with "Cannot open file" when it cannot be opened or is no plain file, as too large beyond
// kMaxBmpFileBytes, and with the system error of code 12 (ENOMEM) when it does not fit in
// memory. The file is read straight into a buffer of the size it reports, and on to its end
// past that size (a file of /proc reports 0).
ByteBuffer ReadFileBytes(const std::string& path);

// Reads the BMP file at `path` into a new picture, its uncompressed rows a piece at a time as
// they are decoded (DecodeBmp with a reader), so that no copy of the whole file is made; a
// file that reports a size of 0 is read whole, to its end. Throws the messages of FileErrors.h;
// when the file or its picture does not fit in memory, the system error of code 12 (ENOMEM).
TBitmap ReadBmpFile(const std::string& path);

// Reads the BMP file at `path` into the surface's picture slot `surface`, as the editor's Open
// does. The file is decoded into a new picture first and only then put in place, so a failure
// leaves the slot exactly as it was, an empty one included; on success a bitmap already in the
// slot stays the same object, and so keeps its canvas, and takes the file's size, pixels and
// format. Throws the messages of FileErrors.h.
void LoadBmpFile(const std::string& path, TPicture& surface);

// Writes `picture` as a BMP file at `path` as EncodeBmp makes it, a piece at a time
// (BmpEncoding), with all the memory that takes held before anything is written; the file
// takes the place of the one at `path` as ReplaceFile puts it there (FileReplace.h), keeping
// that file's identity. Throws the messages of FileErrors.h.
void SaveBmpFile(const TBitmap& picture, const std::string& path);

} // namespace kvarnet
