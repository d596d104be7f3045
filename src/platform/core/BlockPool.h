// BlockPool: a recycling allocator for the C libraries that take allocation
// hooks (Bullet, SQLite). Requests up to 64 KiB are served in power-of-two
// blocks; a freed block waits on its size's free list for the next request
// of that size, so a program whose allocations repeat stops reaching malloc
// once warm. Larger requests, and blocks freed while the lists already hold
// `keepBytes`, go straight to malloc and free. Thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace taxi {

class BlockPool {
public:
    /// Free blocks kept for reuse, in bytes at most.
    constexpr explicit BlockPool(std::size_t keepBytes) : keepBytes_(keepBytes) {}
    /// Frees the kept blocks; blocks still out must not be released after.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// 16-byte aligned, or null when malloc fails.
    [[nodiscard]] void* allocate(std::size_t size);
    void release(void* p);
    [[nodiscard]] void* reallocate(void* p, std::size_t size);
    /// Keeps at least `count` free blocks ready for requests of `size` bytes
    /// (within `keepBytes`): warm before the first time that many are wanted at once.
    void prepare(std::size_t size, int count);
    /// The bytes a block of this pool can hold.
    [[nodiscard]] static std::size_t capacityOf(const void* p);
    /// What a request of `size` bytes is given.
    [[nodiscard]] static std::size_t roundUp(std::size_t size);
    /// Calls that reached malloc so far.
    [[nodiscard]] std::size_t systemAllocations() const;

private:
    static constexpr int kClasses = 13;  // 16 B … 64 KiB
    struct Free {
        Free* next;
    };
    mutable std::mutex mutex_;
    std::array<Free*, kClasses> free_{};
    std::array<int, kClasses> freeCount_{};
    std::size_t keepBytes_;
    std::size_t keptBytes_ = 0;
    std::size_t systemAllocations_ = 0;
};

}  // namespace taxi
