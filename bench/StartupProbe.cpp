// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start-up up to the first paint of its main window, then the end.
#include "FirstPaintQuit.h"
#include "app/RunProgram.h"
#include "app/TfrmMain.h"

int main(int argc, char** argv) {
    return kvarnet::RunProgram(argc, argv,
                               [](kvarnet::TfrmMain& frmMain) { new FirstPaintQuit(&frmMain); });
}
