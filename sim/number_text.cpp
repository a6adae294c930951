/*
 * Turns text a user wrote into numbers, refusing any text that holds more than the number and any
 * value beyond its limit instead of wrapping it. parse_integer reads its digits with parse_whole,
 * and parse_whole_or_hex falls back to parse_whole when there is no 0x prefix.
 */
#include "number_text.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

std::optional<uint64_t> parse_whole(const std::string& text, uint64_t most)
{
    if (text.empty()) return std::nullopt;
    uint64_t number = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Checked before multiplying, so twenty nines are refused rather than wrapped.
        if (number > (UINT64_MAX - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    if (number > most) return std::nullopt;
    return number;
}

std::optional<uint64_t> parse_whole_or_hex(const std::string& text, uint64_t most)
{
    // "0x" alone falls through to parse_whole, whose digit check refuses it.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return parse_whole(text, most);
    uint64_t number = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char ch = text[i];
        uint64_t digit = 0;
        if (ch >= '0' && ch <= '9') digit = static_cast<uint64_t>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') digit = static_cast<uint64_t>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') digit = static_cast<uint64_t>(ch - 'A' + 10);
        else return std::nullopt;
        // Above this, the shift would push out the top hex digit, so a seventeenth significant
        // digit is refused.
        if (number > (UINT64_MAX >> 4)) return std::nullopt;
        number = number << 4 | digit;
    }
    if (number > most) return std::nullopt;
    return number;
}

std::optional<int64_t> parse_integer(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::optional<uint64_t> size = parse_whole(negative ? text.substr(1) : text);
    if (!size) return std::nullopt;
    if (negative) {
        // The magnitude may reach INT64_MAX + 1 for INT64_MIN; 0 - size wraps in unsigned
        // arithmetic and the cast gives the negative, e.g. "-5" gives 5, then -5.
        if (*size > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<int64_t>(0 - *size);
    }
    if (*size > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(*size);
}

std::optional<double> parse_finite(const std::string& text)
{
    // strtod would skip leading spaces, so they are refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<uint32_t> parse_dotted(const std::string& text)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
    return ntohl(parsed.s_addr);
}

std::string hex_text(uint16_t value)
{
    char text[8];
    // Six characters and the terminator fit in eight, e.g. 63488 gives 0xF800.
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

} // namespace sim
