/*
 * Owns the item tables through a hidden unique_ptr, mirrored by the raw pointer items that each
 * replacement repoints.
 */
#include "store/items.h"

#include <memory>

namespace store {

ItemTables* items = nullptr;

namespace {
std::unique_ptr<ItemTables> owned;
}

void CreateItemTables() {
    owned = std::make_unique<ItemTables>();
    items = owned.get();
}

void ClearSheet() {
    // With no tables yet, the kept count is 0.
    int32_t count = items ? items->itemCount : 0;
    auto fresh = std::make_unique<ItemTables>();
    fresh->itemCount = count;
    owned = std::move(fresh);
    items = owned.get();
}

bool CanAppendItem() { return items->itemCount < kMaxItems; }

}  // namespace store
