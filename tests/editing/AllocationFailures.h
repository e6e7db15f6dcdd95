#pragma once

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

} // namespace kvarnet
