// The terminal backend's ring: items come out in the order they went in,
// however often the ring wraps, and room() and empty() say exactly what a
// caller may push and take.
#include "platform/terminal/ring.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

TEST(Ring, KeepsOrderAndCountThroughEveryWrap) {
    // A capacity that is no power of two, filled to different depths, so
    // that the head passes the end of the items at every offset.
    Ring<int, 7> ring{};
    std::deque<int> expected;
    int next = 0;
    for (int depth : {1, 7, 3, 6, 2, 7, 5, 4}) {
        while (static_cast<int>(expected.size()) < depth) {
            ASSERT_GT(ring.room(), 0u);
            ring.push(next);
            expected.push_back(next++);
        }
        EXPECT_EQ(ring.room(), 7u - expected.size()) << "depth " << depth;
        EXPECT_EQ(ring.oldest(), expected.front()) << "depth " << depth;
        EXPECT_EQ(ring.newest(), expected.back()) << "depth " << depth;
        // Take all but one, so that the next fill starts elsewhere.
        while (expected.size() > 1) {
            EXPECT_EQ(ring.pop(), expected.front()) << "depth " << depth;
            expected.pop_front();
        }
    }
    EXPECT_EQ(ring.pop(), expected.front());
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.room(), 7u);
}

TEST(Ring, NewestCanBeChangedInPlaceAcrossTheEnd) {
    // The mouse queue replaces a motion report by the next one this way.
    Ring<int, 3> ring{};
    for (int i = 0; i < 3; i++)
        ring.push(i);
    ring.pop();
    ring.pop();
    ring.push(3);  // stored in the first item, after the one at the end
    ring.newest() = 30;
    EXPECT_EQ(ring.pop(), 2);
    EXPECT_EQ(ring.pop(), 30);
    EXPECT_TRUE(ring.empty());
}

}  // namespace
