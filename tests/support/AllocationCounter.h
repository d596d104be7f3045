// Counts heap allocations made through operator new in this test binary.
// Link AllocationCounter.cpp into a test to replace the global operator new.
#pragma once

#include <cstddef>

namespace taxi::test {

/// Allocations made by operator new since the program started.
std::size_t allocationCount();

/// Allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    [[nodiscard]] std::size_t count() const { return allocationCount() - start_; }

private:
    std::size_t start_;
};

}  // namespace taxi::test
