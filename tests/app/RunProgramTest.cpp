// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The program from start to end: a write to a pipe whose reader has left fails with EPIPE
// while the program runs, instead of the signal ending it (messages to a terminal's pipe that
// was closed). Exit status 0 when the write failed so and the program then ended as usual.

#include "app/RunProgram.h"

#include "app/TfrmMain.h"

#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    bool failedWithEpipe = false;
    const int result = kvarnet::RunProgram(argc, argv, [&failedWithEpipe](kvarnet::TfrmMain& form) {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            return;
        ::close(ends[0]);
        failedWithEpipe = ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
        ::close(ends[1]);
        QTimer::singleShot(0, &form, [&form] { form.close(); });
    });
    if (!failedWithEpipe)
        std::fprintf(stderr, "the write to a pipe without a reader did not fail with EPIPE\n");
    return result == 0 && failedWithEpipe ? 0 : 1;
}
