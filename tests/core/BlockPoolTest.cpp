// BlockPool: freed blocks serve the next request of their size; what it
// cannot keep goes back to malloc; contents survive growing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/BlockPool.h"

namespace taxi {
namespace {

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSize) {
    BlockPool pool(1 << 20);
    void* a = pool.allocate(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(BlockPool::capacityOf(a), 128u);
    pool.release(a);
    const std::size_t before = pool.systemAllocations();
    void* b = pool.allocate(120);  // the same size class
    EXPECT_EQ(b, a);
    void* c = pool.allocate(20);  // another class: a new block
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.systemAllocations(), before + 1);
    pool.release(b);
    pool.release(c);
}

TEST(BlockPool, ReadyBlocksServeABurstWithoutMalloc) {
    BlockPool pool(1 << 20);
    pool.prepare(48, 32);
    const std::size_t before = pool.systemAllocations();
    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i) blocks.push_back(pool.allocate(40));
    EXPECT_EQ(pool.systemAllocations(), before);
    blocks.push_back(pool.allocate(40));
    EXPECT_EQ(pool.systemAllocations(), before + 1) << "one past the prepared ones";
    for (void* p : blocks) pool.release(p);
}

// Cases: large requests and a full pool both go to malloc every time.
TEST(BlockPool, WhatItCannotKeepIsNotReused) {
    struct Case {
        std::size_t keep, size;
    };
    for (const Case& c : {Case{1 << 20, 200'000}, Case{0, 64}}) {
        BlockPool pool(c.keep);
        pool.release(pool.allocate(c.size));
        const std::size_t before = pool.systemAllocations();
        void* p = pool.allocate(c.size);
        EXPECT_EQ(pool.systemAllocations(), before + 1) << c.size << " bytes, keeping " << c.keep;
        EXPECT_GE(BlockPool::capacityOf(p), c.size);
        pool.release(p);
    }
}

TEST(BlockPool, GrowingKeepsTheContents) {
    BlockPool pool(1 << 20);
    auto* p = static_cast<char*>(pool.allocate(10));
    std::memcpy(p, "taxi", 5);
    EXPECT_EQ(pool.reallocate(p, 16), p) << "fits its block";
    auto* q = static_cast<char*>(pool.reallocate(p, 100'000));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "taxi");
    EXPECT_EQ(BlockPool::roundUp(10), 16u);
    EXPECT_EQ(BlockPool::roundUp(100'000), 100'000u);
    pool.release(q);
}

}  // namespace
}  // namespace taxi
