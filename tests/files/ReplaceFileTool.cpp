// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Replaces the file at the path given by the text given, as the editor's Save replaces a
// file, and prints the error message when that fails (exit status 1). The file tests run it
// as another user.
#include "drawing/Error.h"
#include "files/FileReplace.h"

#include <cstdio>
#include <cstring>

namespace {

// The text as a file's content, handed over whole.
class Text final : public kvarnet::FileContent {
public:
    explicit Text(const char* text) : text_(text) {}
    std::uint64_t Size() const override { return std::strlen(text_); }
    bool WriteTo(const kvarnet::ByteWriter& write) const override {
        return write(reinterpret_cast<const std::uint8_t*>(text_), std::strlen(text_));
    }

private:
    const char* text_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    try {
        kvarnet::ReplaceFile(argv[1], Text(argv[2]));
    } catch (const kvarnet::Error& error) {
        std::printf("%s", error.what());
        return 1;
    }
    return 0;
}
