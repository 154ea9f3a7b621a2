// The whole state of the sheet in memory, every entry of every table (in use
// or not) with the counts and flags, to compare two loads of a sheet.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "store/items.h"
#include "store/sheet.h"

namespace varn_test {

struct SheetSnapshot {
    std::vector<int32_t> start, end, y, link;
    std::vector<uint8_t> kind, person;
    std::vector<std::u16string> contact, l1, l2, l3, l4, l5;
    int32_t itemCount = 0, textCount = 0, noItems = 0, fewItems = 0;
    bool operator==(const SheetSnapshot&) const = default;
};

inline SheetSnapshot TakeSnapshot() {
    const store::ItemTables& t = *store::items;
    SheetSnapshot s;
    const auto all = [](const auto& table) { return std::vector(std::begin(table), std::end(table)); };
    s.start = all(t.itStart);
    s.end = all(t.itEnd);
    s.y = all(t.itY);
    s.link = all(t.itLink);
    s.kind = all(t.itKind);
    s.person = all(t.itPerson);
    s.contact = all(t.itContact);
    s.l1 = all(t.itLine1);
    s.l2 = all(t.itLine2);
    s.l3 = all(t.itLine3);
    s.l4 = all(t.itLine4);
    s.l5 = all(t.itLine5);
    s.itemCount = t.itemCount;
    s.textCount = store::sheet.textCount;
    s.noItems = store::sheet.noItems;
    s.fewItems = store::sheet.fewItems;
    return s;
}

// Short enough for a failure message: the counts and the first line 1.
inline void PrintTo(const SheetSnapshot& s, std::ostream* os) {
    *os << "{items " << s.itemCount << ", texts " << s.textCount << ", line 1 of item 0: \"";
    for (char16_t c : s.l1[0]) *os << (c >= 32 && c < 127 ? static_cast<char>(c) : '?');
    *os << "\"}";
}

}  // namespace varn_test
