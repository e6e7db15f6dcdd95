// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RunProgram.h"

int main(int argc, char** argv) {
    return kvarnet::RunProgram(argc, argv);
}
