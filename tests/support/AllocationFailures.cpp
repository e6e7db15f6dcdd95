// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AllocationFailures.h"

#include <cstdlib>
#include <new>

// The replacements allocate with malloc and free with free, which the compiler cannot see when
// it inlines them into a new-expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool gArmed = false;
int gAllowed = 0;
std::size_t gFailFrom = 0;
} // namespace

void* operator new(std::size_t size) {
    if (gArmed && gAllowed-- == 0)
        throw std::bad_alloc();
    if (gFailFrom != 0 && size >= gFailFrom)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace kvarnet {

AllocationsFailAfter::AllocationsFailAfter(int allowed) {
    gAllowed = allowed;
    gArmed = true;
}

AllocationsFailAfter::~AllocationsFailAfter() {
    gArmed = false;
}

void FailAllocationsFrom(std::size_t bytes) {
    gFailFrom = bytes;
}

} // namespace kvarnet
