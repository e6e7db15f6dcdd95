// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a small picture to the path given, as the editor's Save does, and prints the error
// message when the save fails (exit status 1). The file tests run it as another user.
#include "drawing/Error.h"
#include "drawing/TBitmap.h"
#include "files/BmpFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    try {
        kvarnet::SaveBmpFile(kvarnet::TBitmap(3, 2, kvarnet::clBlue), argv[1]);
    } catch (const kvarnet::Error& error) {
        std::printf("%s", error.what());
        return 1;
    }
    return 0;
}
