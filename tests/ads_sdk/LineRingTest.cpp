// The analytics queue's ring of lines against a plain deque: appends,
// drops from the middle and batches off the front, across wrap-arounds and
// the ring's growth in groups.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/ads_sdk/LineRing.h"

namespace taxi {
namespace {

// Applies the same pseudo-random operations to a LineRing and to a deque and compares size,
// fullness and every line after each step. The limits range from a single slot to 70.
TEST(LineRing, KeepsTheOrderOfADequeThroughWrapsAndGrowth) {
    for (const std::size_t limit : {std::size_t{1}, std::size_t{5}, LineRing::kGroup + 9, std::size_t{70}}) {
        LineRing ring(limit);
        std::deque<std::string> model;
        unsigned seed = 7;
        // The fixed seed makes a failure repeatable; the shift drops the low bits, which vary
        // poorly in such a generator.
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int step = 0; step < 2000; ++step) {
            const unsigned op = next() % 10;
            // A full ring turns an append into an erase, and an empty one turns an erase into a
            // popFront.
            if (op < 6 && !ring.full()) {
                const std::string line = "line " + std::to_string(step) + std::string(next() % 200, 'x');
                ring.append() = line;
                model.push_back(line);
            } else if (op < 8 && !model.empty()) {
                const std::size_t i = next() % model.size();
                ring.erase(i);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // Ranges from 0 to size + 1, so popFront is also asked for nothing and for one
                // line too many.
                const std::size_t n = next() % (model.size() + 2);
                ring.popFront(n);
                model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(std::min(n, model.size())));
            }
            ASSERT_EQ(ring.size(), model.size()) << "limit " << limit << ", step " << step;
            EXPECT_EQ(ring.full(), model.size() == limit);
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(ring[i], model[i]) << "limit " << limit << ", step " << step << ", line " << i;
        }
        EXPECT_LE(ring.room(), limit * (LineRing::kLineRoom + 1));
    }
}

TEST(LineRing, ANewLineStartsEmpty) {
    LineRing ring(2);
    ring.append() = "first";
    ring.append() = "second";
    // The ring is full at its limit of 2, so the next append has to reuse the slot of "first".
    ring.popFront(1);
    EXPECT_EQ(ring.append(), "") << "a reused slot keeps its room, not its text";
    EXPECT_EQ(ring[0], "second");
}

}  // namespace
}  // namespace taxi
