// Numbers read from text the user wrote (the command line, scenario files):
// the whole text must be the number, and a value out of range is refused
// rather than wrapped round or cut; and a colour or mask written back the way
// scenario files write it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// Decimal digits only (no sign, no spaces), at most `most`.
std::optional<uint64_t> parse_whole(const std::string& text, uint64_t most = UINT64_MAX);
// The same, or hexadecimal digits after 0x (a mask, a colour).
std::optional<uint64_t> parse_whole_or_hex(const std::string& text, uint64_t most = UINT64_MAX);
// An optional '-' and decimal digits, within int64_t.
std::optional<int64_t> parse_integer(const std::string& text);
// A finite decimal number (not NaN, not infinite).
std::optional<double> parse_finite(const std::string& text);
// An IPv4 address "a.b.c.d", four decimal numbers of 0 to 255 and nothing
// else, first octet most significant.
std::optional<uint32_t> parse_dotted(const std::string& text);

// A colour or LED mask as scenario files write it: 0xF800.
std::string hex_text(uint16_t value);

} // namespace sim
