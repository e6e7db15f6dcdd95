// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

namespace kvarnet {

// The one error type of the program: its message is what the user reads in the error box.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// What the user reads whenever memory runs out.
inline constexpr char kOutOfMemoryMessage[] = "Out of memory";

} // namespace kvarnet
