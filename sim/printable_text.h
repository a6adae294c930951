// Text a person gave (a scenario file, the command line) as a message shows
// it, so that nothing given reaches the terminal raw.
#pragma once
#include <string>

namespace sim {

// The text with control characters (C0, DEL, C1, and Unicode's line breaks,
// invisible and direction marks) and bytes that are not UTF-8 written as
// \xNN, byte by byte: nothing in it moves the terminal's cursor, breaks the
// line or turns it round. Other text is kept as it is.
std::string printable(const std::string& text);

} // namespace sim
