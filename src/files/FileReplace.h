// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kvarnet {

// Takes the next bytes of a file in order; false, with errno set, when they could not be
// written.
using ByteWriter = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// What a file is replaced with: its length and its bytes. All the memory that handing the
// bytes over takes is had when the content is made, so that writing fails only where the
// writer does and a failed allocation never leaves a file half written.
class FileContent {
public:
    FileContent() = default;
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;
    virtual ~FileContent() = default;

    // The length in bytes.
    virtual std::uint64_t Size() const = 0;
    // Hands all Size() bytes to `write` in order, a piece at a time; false as soon as `write`
    // gives false. Called again, it hands over the same bytes.
    virtual bool WriteTo(const ByteWriter& write) const = 0;
};

// Puts `content` in place of the file at `path`, which keeps its identity: a path through
// symbolic links writes the file they lead to, also one that does not exist yet. A new file,
// or an existing one whose owner, group, mode and extended attributes can all be given to a
// new file, is written beside the target and takes the target's place only once all of it is
// on disk, so a failure leaves the old file as it was; the new file has no name until then
// where the file system allows it (O_TMPFILE), and otherwise a working one starting
// ".kvarnet-save-". A new file takes its name only while no other file has it: one that
// appears there meanwhile is replaced as an existing file. An existing file with several
// names, or one that the folder or the system does not let be replaced (a read-only, sticky or
// append-only folder, another user's file, a bind-mounted file), is written in place and stays
// the same file: room for its new length is reserved before its first byte is overwritten, so
// that a full disk or a file-size limit fails while the old content is whole, and where the
// folder allows it a complete copy of the old content (".kvarnet-old-") is on disk beside it
// before its first byte is written, and until the new content is. The save returns once the
// new content and its name are on disk (the file and then its folder synced). A character
// device is written directly; a pipe, a socket or anything else that is no plain file is
// refused before anything is written. Writes beyond the process's file-size limit fail as any
// other. Throws CannotCreateFileError, NotAFileToSaveError and StreamWriteError
// (FileErrors.h), and OldCopyLeftError where the new content is in place but the copy of the
// old content stays.
void ReplaceFile(const std::string& path, const FileContent& content);

} // namespace kvarnet
