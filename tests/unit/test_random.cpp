// The seedable generator repeats per seed and reaches both bounds; the
// secure source stays within its bounds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::Rand;
using platform::SecureRand;
using platform::SeedRnd;

// Reseeds before drawing, so two calls with one seed must give equal vectors; the wide range
// 1..899999999 makes equal vectors from different seeds practically impossible.
std::vector<int> Draws(int64_t seed, int n) {
    SeedRnd(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Rand(1, 899999999));
    return v;
}

TEST(RandomSeeded, SameSeedRepeatsTheSequence) {
    EXPECT_EQ(Draws(12345, 20), Draws(12345, 20));
    EXPECT_NE(Draws(12345, 20), Draws(12346, 20));
    // The tick count seeds it: seeds that differ above 32 bits differ too.
    EXPECT_NE(Draws(int64_t{1} << 32, 20), Draws(0, 20));
}

TEST(RandomSeeded, BothBoundsAreReachedAndNeverPassed) {
    struct Case {
        int lo, hi;
    } cases[] = {{3, 5}, {26, 30}, {-2, 2}, {5, 3}};
    SeedRnd(7);
    for (const Case& c : cases) {
        // Rand gets the bounds as given, but the checks get them ordered, so the case {5, 3} must
        // still give only 3, 4 and 5.
        const int lo = c.lo < c.hi ? c.lo : c.hi, hi = c.lo < c.hi ? c.hi : c.lo;
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int r = Rand(c.lo, c.hi);
            ASSERT_GE(r, lo);
            ASSERT_LE(r, hi);
            seen.insert(r);
        }
        // With 2000 draws over at most five values, each value is expected to appear; {26, 30}
        // must show all of 26..30, since hi - lo + 1 = 5.
        EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1)) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(Rand(7, 7), 7);
    for (int i = 0; i < 100; ++i) {
        int r = Rand(INT_MIN, INT_MAX);  // the widest span must not overflow
        (void)r;
    }
}

TEST(RandomSecure, StaysWithinBothBoundsAndReachesThem) {
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        int64_t r = SecureRand(1, 6);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        seen.insert(r);
    }
    // 2000 draws over six values: all six are expected to appear.
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 200; ++i) {
        int64_t r = SecureRand(100000001, 999999999);
        ASSERT_GE(r, 100000001);
        ASSERT_LE(r, 999999999);
    }
    EXPECT_EQ(SecureRand(42, 42), 42);
    for (int i = 0; i < 200; ++i) {
        int64_t r = SecureRand(-3, -1);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, -1);
    }
}

TEST(RandomSecure, FullSpanVaries) {
    std::set<int64_t> seen;
    // Eight draws over the whole int64 range must not all be equal; a span that collapsed to a
    // single value would fail here.
    for (int i = 0; i < 8; ++i) seen.insert(SecureRand(INT64_MIN, INT64_MAX));
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
