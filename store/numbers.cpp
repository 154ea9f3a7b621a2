/*
 * Converts integers to and from text by hand, digit by digit, in UTF-16 strings.
 */
#include "store/numbers.h"

namespace store {

int32_t TextToInt(const std::u16string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    uint32_t base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < s.size() && s[i] == u'%') {
        base = 2;
        ++i;
    }
    // Unsigned, so that an overlong number wraps instead of overflowing.
    uint32_t v = 0;
    for (; i < s.size(); ++i) {
        char16_t c = s[i];
        uint32_t d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else break;
        // A digit outside the base ends the number: "%102" reads 1, then 0, and stops at 2, giving
        // 2.
        if (d >= base) break;
        v = v * base + d;
    }
    // Negated in unsigned arithmetic, so "-5" becomes 4294967291, which the cast returns as -5.
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
}

std::u16string IntToText(int64_t v) {
    std::u16string out;
    // Negated as unsigned so that the lowest int64, which has no positive counterpart, still
    // yields its digits.
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + m % 10));
        m /= 10;
    } while (m);
    if (v < 0) out.insert(out.begin(), u'-');
    return out;
}

}  // namespace store
