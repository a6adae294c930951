#include "board_name.h"

#include "printable_text.h"

namespace sim {

std::optional<std::string> board_name_refusal(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        printable(name) != name) {
        return "must be a plain name, without '/', '..' or control characters";
    }
    // The runner hands the name on as an option's value (--as, --board).
    if (name[0] == '-') return "must not start with '-'";
    if (name.size() > kLongestBoardName) {
        return "is " + std::to_string(name.size()) + " bytes long, more than the " +
               std::to_string(kLongestBoardName) + " a board's name may be";
    }
    return std::nullopt;
}

} // namespace sim
