// The interface texts: weekday names (0-6, Sunday first), month
// abbreviations (7-18, January first) and the labels, hints and status texts
// (19-38). Filled once at start-up, read by index afterwards.
#pragma once

#include <string>

namespace store {

constexpr int kLangTextCount = 39;
extern std::u16string langText[kLangTextCount];

// Fills every entry; called once at start-up, before the window title is made.
void FillLangText();

}  // namespace store
