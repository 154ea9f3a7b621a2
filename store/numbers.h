// Text to integer and back, as the sheet files, the phone records and the
// update check write their numbers.
#pragma once

#include <cstdint>
#include <string>

namespace store {

// Leading blanks skipped, an optional sign, then decimal digits ("$" before
// them reads hexadecimal, "%" binary) up to the first other character; no
// digits give 0. Too many digits wrap around in 32 bits.
int32_t TextToInt(const std::u16string& s);
// Decimal, with a minus sign when negative.
std::u16string IntToText(int64_t v);

}  // namespace store
