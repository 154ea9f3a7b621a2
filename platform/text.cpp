// Conversions between the program's 16-bit text and bytes: one byte a
// character for files and HTTP bodies, UTF-8 for the clipboard, typed text
// and the window title.
#include <string>

#include "platform/platform.h"

namespace platform {

std::u16string FromAscii(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (char c : s) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    auto put = [&out](uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            put(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(0xFFFD);  // half a pair has no UTF-8 form
        } else {
            put(c);
        }
    }
    return out;
}

std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        size_t len;
        uint32_t c;
        if (b >= 0xC0 && b <= 0xDF) {
            len = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF7) {
            len = 4;
            c = b & 0x07;
        } else {
            // A stray continuation byte or a byte no sequence starts with.
            out += u'?';
            ++i;
            continue;
        }
        // The lead and the continuation bytes that follow it make one
        // sequence; one that is cut short ends before the byte that cut it.
        size_t j = i + 1;
        while (j < n && j < i + len && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
            ++j;
        }
        const bool whole = j == i + len;
        i = j;
        const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        // Overlong forms, encoded surrogates and codes beyond U+10FFFF are
        // not UTF-8.
        if (!whole || c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out += u'?';
        } else if (c >= 0x10000) {
            // Above U+FFFF: a surrogate pair, which whoever keeps only
            // 16-bit characters can tell from any character and drop.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace platform
