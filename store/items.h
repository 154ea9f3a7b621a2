// The item tables of the sheet in memory: parallel fixed-capacity tables
// indexed by item number, an item's index being its identity while the sheet
// is open.
#pragma once

#include <cstdint>
#include <string>

namespace store {

constexpr int kItemCapacity = 1000;
constexpr int kMaxItems = 999;  // the most one sheet holds, on disk and in memory

// Item kinds as stored in itKind (4, 5 and 10 exist only in the visible-bar table).
enum ItemKind : int {
    kActivity = 1, kNote = 2, kMaterial = 3,
    kDelayActivity = 4, kDelayMaterial = 5,
    kConcludedActivity = 6, kDelayPeriodActivity = 7, kDelayPeriodMaterial = 8,
    kConcludedMaterial = 9, kSlotPreset = 10
};

// The computed markers of a late activity or material (visible-bar table only).
inline bool IsDelayMarker(int kind) { return kind == kDelayActivity || kind == kDelayMaterial; }
// The stored delay periods that record how late an item was.
inline bool IsDelayPeriod(int kind) { return kind == kDelayPeriodActivity || kind == kDelayPeriodMaterial; }

struct ItemTables {
    int32_t itStart[kItemCapacity]{};
    int32_t itEnd[kItemCapacity]{};
    int32_t itY[kItemCapacity]{};
    uint8_t itKind[kItemCapacity]{};
    int32_t itLink[kItemCapacity]{};
    uint8_t itPerson[kItemCapacity]{};
    std::u16string itContact[kItemCapacity];
    std::u16string itLine1[kItemCapacity];
    std::u16string itLine2[kItemCapacity];
    std::u16string itLine3[kItemCapacity];
    std::u16string itLine4[kItemCapacity];
    std::u16string itLine5[kItemCapacity];
    int32_t itemCount = 0;
};

extern ItemTables* items;  // the one instance, made by CreateItemTables

// Allocates fresh tables (all 0 and "") with itemCount 0.
void CreateItemTables();
// Fresh tables in place of the old ones; itemCount is kept (the load that
// follows sets it).
void ClearSheet();
// The one place that asks whether another item fits: false once the sheet
// holds kMaxItems, so no save ever writes a file that a load would cut.
bool CanAppendItem();

}  // namespace store
