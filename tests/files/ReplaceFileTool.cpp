// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Replaces the file at the path given by the text given, repeated as many times as given
// (once unless told), as the editor's Save replaces a file, and prints the error message when
// that fails (exit status 1). A fourth argument limits the size of the files it may write, in
// bytes. The file tests run it as another user.
#include "drawing/Error.h"
#include "files/FileReplace.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

// The text repeated as a file's content, handed over a copy at a time.
class Text final : public kvarnet::FileContent {
public:
    Text(const char* text, std::uint64_t copies) : text_(text), copies_(copies) {}
    std::uint64_t Size() const override { return std::strlen(text_) * copies_; }
    bool WriteTo(const kvarnet::ByteWriter& write) const override {
        for (std::uint64_t copy = 0; copy < copies_; ++copy)
            if (!write(reinterpret_cast<const std::uint8_t*>(text_), std::strlen(text_)))
                return false;
        return true;
    }

private:
    const char* text_;
    std::uint64_t copies_;
};

} // namespace

int main(int argc, char** argv) {
    // As in the program: a write to a pipe whose reader has left fails instead of ending it.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 3 || argc > 5)
        return 2;
    const std::uint64_t copies = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (argc > 4) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::strtoull(argv[4], nullptr, 10);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    try {
        kvarnet::ReplaceFile(argv[1], Text(argv[2], copies));
    } catch (const kvarnet::Error& error) {
        std::printf("%s", error.what());
        return 1;
    }
    return 0;
}
