// The whole state of the sheet in memory, every entry of every table (in use
// or not) with the counts and flags, to compare two loads of a sheet; and
// the same of any pair of files on disk, a backup pair among them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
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

// The pair at these two paths as a load of the sheet reads it, from copies
// in a folder of their own; the sheet in memory and its state are left as
// they were. None when neither file is there. A test fails at half a pair
// or at a pair whose counts differ.
inline std::optional<SheetSnapshot> PairOnDisk(const std::string& dataPath, const std::string& textPath) {
    namespace fs = std::filesystem;
    const bool hasData = fs::exists(dataPath), hasText = fs::exists(textPath);
    if (!hasData && !hasText) return std::nullopt;
    EXPECT_TRUE(hasData && hasText) << "half a pair: " << dataPath << " " << textPath;
    char tmpl[] = "/tmp/varn-pair-XXXXXX";
    if (!mkdtemp(tmpl)) {
        ADD_FAILURE() << "no folder for the pair";
        return std::nullopt;
    }
    const std::string folder = tmpl;
    if (hasData) fs::copy_file(dataPath, folder + "/data11.sch");
    if (hasText) fs::copy_file(textPath, folder + "/datat11.sch");
    const store::SheetState state = store::sheet;
    const auto tables = std::make_unique<store::ItemTables>(*store::items);
    store::sheet = store::SheetState{};
    store::sheet.dataDir = folder;
    store::ClearSheet();
    try {
        store::LoadSheet(1);
    } catch (const platform::headless::ProgramEnded&) {
        ADD_FAILURE() << "a pair whose counts differ: " << dataPath << " " << textPath;
    }
    const SheetSnapshot pair = TakeSnapshot();
    store::sheet = state;
    *store::items = *tables;
    fs::remove_all(folder);
    return pair;
}

}  // namespace varn_test
