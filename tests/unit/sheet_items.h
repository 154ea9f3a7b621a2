// Puts items straight into the tables of the sheet in memory, for tests and
// benchmarks that need a sheet without going through the editor.
#pragma once

#include <cstdint>

#include "store/items.h"

namespace varn_test {

// Appends an item with the given numbers and empty texts; returns its index.
inline int AppendItem(int32_t start, int32_t end, int32_t y, int kind, int32_t link = -1, int person = 0) {
    store::ItemTables& t = *store::items;
    const int i = t.itemCount++;
    t.itStart[i] = start;
    t.itEnd[i] = end;
    t.itY[i] = y;
    t.itKind[i] = static_cast<uint8_t>(kind);
    t.itLink[i] = link;
    t.itPerson[i] = static_cast<uint8_t>(person);
    return i;
}

}  // namespace varn_test
