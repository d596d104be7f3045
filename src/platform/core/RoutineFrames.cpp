// The recycling pool behind routine frames: blocks in size classes of 64
// bytes up to 4 KiB are kept on free lists when a routine ends and handed out
// again; larger frames go straight to the heap.
#include <array>
#include <cstdlib>
#include <new>

#include "platform/core/Routine.h"

namespace taxi::detail {

namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeBlock {
    FreeBlock* next;
};

// One free list per size class. Routines run on the main thread only.
std::array<FreeBlock*, kClasses>& freeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    FreeBlock*& head = freeLists()[c];
    if (head) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    return ::operator new(c* kGrain);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = freeLists()[c];
    freeLists()[c] = block;
}

}  // namespace taxi::detail
