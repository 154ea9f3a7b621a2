// The text conversions: bytes one a character, UTF-8 both ways (surrogate
// pairs above U+FFFF), and what becomes of sequences that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

using platform::FromAscii;
using platform::FromUtf8;
using platform::ToUtf8;

// Every byte value maps to the code unit of the same value, bytes 128 to 255 included, so the
// string of all 256 bytes gives 256 characters.
TEST(TextFromAscii, EveryByteIsOneCharacterOfItsValue) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    std::u16string text = FromAscii(bytes);
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], static_cast<char16_t>(b));
}

// Well-formed sequences decode to UTF-16, and those above U+FFFF become surrogate pairs. A lead
// byte with its full run of continuations but an overlong, surrogate or too-high value gives one
// '?'. A sequence cut short gives one '?', and the byte that cut it is read afresh. Any byte that
// cannot start a sequence gives its own '?'. For example, E2 82 followed by 'a' gives "?a".
TEST(TextFromUtf8, Cases) {
    struct Case {
        const char* what;
        std::string in;
        std::u16string out;
    } cases[] = {
        {"empty", "", u""},
        {"ascii", "Mar 341|", u"Mar 341|"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "caff\xC3\xA8", u"caff\u00E8"},
        {"lowest two-byte", "\xC2\x80", u"\u0080"},
        {"highest two-byte", "\xDF\xBF", u"\u07FF"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"lowest three-byte", "\xE0\xA0\x80", u"\u0800"},
        {"highest three-byte", "\xEF\xBF\xBF", u"\uFFFF"},
        {"four bytes", "a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
        {"lowest four-byte", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {"highest four-byte", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"two four-byte", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", u"\xD83D\xDE00\xD83C\xDF89"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" "a", u"?a"},
        {"lead F5", "\xF5\x80\x80\x80", u"?"},
        {"overlong two-byte", "\xC0\xAF" "x", u"?x"},
        {"overlong C1", "\xC1\xBF", u"?"},
        {"overlong three-byte", "\xE0\x80\xAF", u"?"},
        {"overlong three-byte high", "\xE0\x9F\xBF", u"?"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", u"?"},
        {"encoded surrogate", "\xED\xA0\x80" "a", u"?a"},
        {"stray continuation", "a\x80z", u"a?z"},
        {"stray continuations each", "\x80\xBF\xA0", u"???"},
        {"continuation after a whole sequence", "\xE2\x82\xAC\xAC", u"\u20AC?"},
        {"cut two-byte at end", "ab\xC3", u"ab?"},
        {"cut three-byte at end", "\xE2\x82", u"?"},
        {"cut four-byte at end", "\xF0\x9F\x98", u"?"},
        {"cut by ascii", "\xE2\x82" "a", u"?a"},
        {"cut by a lead", "\xC3\xC3\xA9", u"?\u00E9"},
        {"bytes no sequence starts with", "\xFE\xFF" "a", u"??a"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", u"?????"},
    };
    // The case name labels each failure, so one run reports every failing case.
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.in), c.out) << c.what;
}

// Encodes UTF-16 as UTF-8, joining a high surrogate and the low one that follows it into four
// bytes. Any surrogate left unpaired becomes EF BF BD, which is U+FFFD, rather than the '?' that
// decoding uses.
TEST(TextToUtf8, Cases) {
    struct Case {
        const char* what;
        std::u16string in;
        std::string out;
    } cases[] = {
        {"empty", u"", ""},
        {"ascii", u"Varn 341", "Varn 341"},
        {"NUL kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"highest one-byte", u"\u007F", "\x7F"},
        {"two bytes", u"\u0080\u00E8\u07FF", "\xC2\x80\xC3\xA8\xDF\xBF"},
        {"three bytes", u"\u0800\u20AC\uFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"high at the end", u"x\xDBFF", "x\xEF\xBF\xBD"},
        {"lone low", u"\xDE00", "\xEF\xBF\xBD"},
        {"pair reversed", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs then a low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.in), c.out) << c.what;
}

TEST(TextUtf8, CharactersAboveU0FFFFRoundTripAsSurrogatePairs) {
    for (uint32_t c : {0x10000u, 0x1F600u, 0x1F389u, 0xE0001u, 0x10FFFFu}) {
        // The surrogate split: for U+1F600, 0xF600 >> 10 is 0x3D, giving D83D, and 0xF600 & 0x3FF
        // is 0x200, giving DE00.
        const std::u16string pair = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                     static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        const std::string utf8 = ToUtf8(pair);
        // Each of these code points needs four UTF-8 bytes.
        ASSERT_EQ(utf8.size(), 4u) << std::hex << c;
        EXPECT_EQ(FromUtf8(utf8), pair) << std::hex << c;
    }
}

// Every code point from U+0000 to U+FFFF except D800 to DFFF, 63488 in all, must survive encoding
// and then decoding.
TEST(TextUtf8, EveryCharacterOutsideTheSurrogatesRoundTrips) {
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::u16string one(1, static_cast<char16_t>(c));
        // ASSERT ends the test at the first failure instead of reporting thousands.
        ASSERT_EQ(FromUtf8(ToUtf8(one)), one) << std::hex << c;
    }
}

}  // namespace
