// The item tables: fresh entries, a sheet clear that keeps the count for the
// load that follows, and the one check against the 999-item limit.
#include <gtest/gtest.h>

#include "store/items.h"

namespace {

using store::items;

// Checks that every field of entry i is zero or empty, and tags each failure with i so that a loop
// over several entries shows which one failed.
void ExpectFresh(int i) {
    EXPECT_EQ(items->itStart[i], 0) << i;
    EXPECT_EQ(items->itEnd[i], 0) << i;
    EXPECT_EQ(items->itY[i], 0) << i;
    EXPECT_EQ(items->itKind[i], 0) << i;
    EXPECT_EQ(items->itLink[i], 0) << i;
    EXPECT_EQ(items->itPerson[i], 0) << i;
    EXPECT_EQ(items->itContact[i], u"") << i;
    EXPECT_EQ(items->itLine1[i], u"") << i;
    EXPECT_EQ(items->itLine2[i], u"") << i;
    EXPECT_EQ(items->itLine3[i], u"") << i;
    EXPECT_EQ(items->itLine4[i], u"") << i;
    EXPECT_EQ(items->itLine5[i], u"") << i;
}

// Gives every field of entry i a nonzero or nonempty value, so that ExpectFresh can pass
// afterwards only if the clear reset each field.
void Fill(int i) {
    items->itStart[i] = 10 + i;
    items->itEnd[i] = 20 + i;
    items->itY[i] = 300;
    items->itKind[i] = store::kMaterial;
    items->itLink[i] = -1;
    items->itPerson[i] = 57;
    items->itContact[i] = u"c";
    items->itLine1[i] = items->itLine2[i] = items->itLine3[i] = u"l";
    items->itLine4[i] = items->itLine5[i] = u"n";
}

TEST(ItemTables, CreatedFresh) {
    store::CreateItemTables();
    EXPECT_EQ(items->itemCount, 0);
    // Index 999 is the last entry checked, the one a count of 998 can still append into.
    for (int i : {0, 1, 500, 998, 999}) ExpectFresh(i);
}

TEST(ItemTables, ClearSheetRefreshesEveryEntryAndKeepsTheCount) {
    store::CreateItemTables();
    for (int i : {0, 1, 998, 999}) Fill(i);
    // A count that does not match the four filled entries shows that ClearSheet keeps itemCount as
    // it is rather than recounting.
    items->itemCount = 42;
    store::ClearSheet();
    EXPECT_EQ(items->itemCount, 42);
    for (int i : {0, 1, 998, 999}) ExpectFresh(i);
}

TEST(ItemTables, AppendFitsBelowTheLimitOnly) {
    // Each pair is an itemCount and whether one more item fits: 998 still fits, 999 is the limit
    // and does not.
    const std::pair<int, bool> kCases[] = {{0, true}, {1, true}, {500, true}, {998, true}, {999, false}};
    store::CreateItemTables();
    for (auto [count, fits] : kCases) {
        items->itemCount = count;
        EXPECT_EQ(store::CanAppendItem(), fits) << count;
    }
}

}  // namespace
