/*
 * Decodes the text as UTF-8 one sequence at a time. A well-formed sequence that is not a control
 * or invisible character is copied whole. Otherwise only its lead byte is written as \xNN and
 * decoding restarts at the next byte, so the bytes after a bad lead are judged again on their own.
 */
#include "printable_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace sim {

std::string printable(const std::string& text)
{
    std::string shown;
    size_t at = 0;
    while (at < text.size()) {
        const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        // Lead bits 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give lengths 1 to 4. A continuation
        // byte or 0xF8 and above gives 0, which is refused.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool ok = length != 0 && at + length <= text.size();
        // The mask keeps the lead's payload bits: for length 2 it is 0xFF >> 3 = 0x1F.
        uint32_t code = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (byte(at + k) & 0xC0) == 0x80;
            code = code << 6 | (byte(at + k) & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past Unicode's are not UTF-8 either.
        constexpr std::array<uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the least two-byte code 0x80, so it is refused as overlong.
        ok = ok && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x200B && code <= 0x200F) ||
                             (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) ||
                             code == 0xFEFF;
        if (ok && !control) {
            shown.append(text, at, length);
            at += length;
        } else {
            char escaped[8];
            // Four characters and the terminator fit the 8-byte buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            shown += escaped;
            ++at;
        }
    }
    return shown;
}

} // namespace sim
