/*
 * Hands out malloc blocks with a small header in front and recycles them through one free list per
 * power-of-two size. The header stays valid while a block is free, so release and capacityOf need
 * only the pointer. A waiting block stores the list link in its own payload. The mutex guards the
 * lists and counters; allocate and release call malloc and free outside it.
 */
#include "platform/core/BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace taxi {

namespace {

// Before every block: its size class (or kLarge) and what it holds.
struct alignas(16) Header {
    // The 16-byte alignment makes the header's size a multiple of 16, so the payload after it
    // keeps malloc's alignment.
    std::uint32_t sizeClass;
    std::size_t capacity;
};
constexpr std::uint32_t kLarge = ~0u;
constexpr std::size_t kSmallest = 16;

int classOf(std::size_t size) {
    int c = 0;
    // Sizes 0 to 16 give class 0, 17 gives 1 (32 bytes) and 65536 gives 12; 65537 gives 13, which
    // equals kClasses and so counts as large.
    for (std::size_t room = kSmallest; room < size; room <<= 1) ++c;
    return c;
}

Header* headerOf(const void* p) { return static_cast<Header*>(const_cast<void*>(p)) - 1; }

}  // namespace

BlockPool::~BlockPool() {
    for (Free* f : free_)
        while (f) {
            // The link lies inside the block, so it is read before the block is freed.
            Free* next = f->next;
            std::free(headerOf(f));
            f = next;
        }
}

std::size_t BlockPool::roundUp(std::size_t size) {
    const int c = classOf(size);
    return c < kClasses ? kSmallest << c : size;
}

std::size_t BlockPool::capacityOf(const void* p) { return p ? headerOf(p)->capacity : 0; }

void* BlockPool::allocate(std::size_t size) {
    const int c = classOf(size);
    if (c < kClasses) {
        std::lock_guard lock(mutex_);
        if (Free* f = free_[static_cast<std::size_t>(c)]) {
            free_[static_cast<std::size_t>(c)] = f->next;
            --freeCount_[static_cast<std::size_t>(c)];
            keptBytes_ -= kSmallest << c;
            return f;
        }
        ++systemAllocations_;
    } else {
        std::lock_guard lock(mutex_);
        // Counted before malloc runs, so a failed call counts too.
        ++systemAllocations_;
    }
    const std::size_t capacity = c < kClasses ? kSmallest << c : size;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
    if (!h) return nullptr;
    h->sizeClass = c < kClasses ? static_cast<std::uint32_t>(c) : kLarge;
    h->capacity = capacity;
    return h + 1;
}

void BlockPool::release(void* p) {
    if (!p) return;
    Header* h = headerOf(p);
    if (h->sizeClass != kLarge) {
        std::lock_guard lock(mutex_);
        // keptBytes_ counts payload capacity without headers. A block that would exceed the limit
        // goes back to the system.
        if (keptBytes_ + h->capacity <= keepBytes_) {
            auto* f = static_cast<Free*>(p);
            f->next = free_[h->sizeClass];
            free_[h->sizeClass] = f;
            ++freeCount_[h->sizeClass];
            keptBytes_ += h->capacity;
            return;
        }
    }
    std::free(h);
}

void BlockPool::prepare(std::size_t size, int count) {
    const int c = classOf(size);
    if (c >= kClasses) return;
    const std::size_t capacity = kSmallest << c;
    std::lock_guard lock(mutex_);
    // Only free blocks count towards count, not those in use. prepare(100, 8) on an empty pool
    // makes eight 128-byte blocks, 1024 kept bytes, if the limit allows.
    while (freeCount_[static_cast<std::size_t>(c)] < count && keptBytes_ + capacity <= keepBytes_) {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
        if (!h) return;
        ++systemAllocations_;
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->capacity = capacity;
        auto* f = reinterpret_cast<Free*>(h + 1);
        f->next = free_[static_cast<std::size_t>(c)];
        free_[static_cast<std::size_t>(c)] = f;
        ++freeCount_[static_cast<std::size_t>(c)];
        keptBytes_ += capacity;
    }
}

void* BlockPool::reallocate(void* p, std::size_t size) {
    if (!p) return allocate(size);
    // Blocks never shrink: a smaller size, even 0, returns the same block.
    if (size <= capacityOf(p)) return p;
    void* grown = allocate(size);
    if (!grown) return nullptr;  // the old block stays as it was
    // The size first asked for is not recorded, so the whole old capacity is copied; it fits
    // because the new block is larger.
    std::memcpy(grown, p, capacityOf(p));
    release(p);
    return grown;
}

std::size_t BlockPool::systemAllocations() const {
    std::lock_guard lock(mutex_);
    return systemAllocations_;
}

}  // namespace taxi
