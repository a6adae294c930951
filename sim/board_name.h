// A board's name: the log's stamp ("[board host 1.2 s]"), the window's title,
// the runner's lines and the files the runner writes for a board
// (<board>-failure.png) all show it whole. One rule, wherever the name comes
// from: a scenario file's boards, --board, --as.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace sim {

// Bytes of UTF-8: room for a name a person reads at a glance, and for every
// file name made of it (a file name holds 255 bytes).
constexpr size_t kLongestBoardName = 32;

// Why `name` cannot name a board, said after the name ("must not start with
// '-'"); nothing when it can. A board's name is printable text (no control
// character, nothing that is not UTF-8), no folder or way out of one ('/',
// '\', '.', '..'), no option ('-' first), at most kLongestBoardName bytes.
std::optional<std::string> board_name_refusal(const std::string& name);

} // namespace sim
