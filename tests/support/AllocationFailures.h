// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace kvarnet {

// Allocation failures on demand, for the programs that link AllocationFailures.cpp, which
// replaces the global operator new: while an AllocationsFailAfter lives, the allocation after
// `allowed` more ones throws std::bad_alloc, and only that one.
class AllocationsFailAfter {
public:
    explicit AllocationsFailAfter(int allowed);
    AllocationsFailAfter(const AllocationsFailAfter&) = delete;
    AllocationsFailAfter& operator=(const AllocationsFailAfter&) = delete;
    ~AllocationsFailAfter();
};

// While `bytes` is not 0, every allocation of at least that many bytes throws std::bad_alloc;
// 0 turns it off.
void FailAllocationsFrom(std::size_t bytes);

} // namespace kvarnet
