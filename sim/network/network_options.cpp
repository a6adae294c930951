/*
 * Parses the simulator's network command-line options, one option and its value per call. The
 * access point's name and passphrase are set directly. A fault option edits a copy of the current
 * fault settings, and the copy is stored only if its value was accepted, so a refused value leaves
 * the earlier settings in place.
 */
#include "network/network_options.h"

#include <cstdlib>
#include <cstring>

#include "network/wifi_processor.h"
#include "number_text.h"

namespace sim::wifi {
namespace {

// A datagram held back longer than a day of board time would never arrive in any run.
constexpr uint64_t kLongestDelayMs = 86'400'000;

// Accepts only values from 0 to 1; on refusal `share` is left as it was.
bool parse_share(const char* text, double& share)
{
    const std::optional<double> value = parse_finite(text);
    if (!value || *value < 0.0 || *value > 1.0) return false;
    share = *value;
    return true;
}

} // namespace

bool parse_network_option(int& i, int argc, char** argv, std::string& error)
{
    const std::string option = argv[i];
    const bool known = option == "--ap-name" || option == "--ap-passphrase" || option == "--net-drop" ||
                       option == "--net-duplicate" || option == "--net-delay" || option == "--net-seed";
    if (!known) return false;
    // A known option with no value still returns true, with `error` set and `i` not advanced, so
    // the caller reports it rather than trying the text as another option.
    if (i + 1 >= argc) {
        error = option + " needs a value";
        return true;
    }
    const char* value = argv[++i];
    NetworkFaults f = faults();
    if (option == "--ap-name") {
        set_access_point_name(value);
    } else if (option == "--ap-passphrase") {
        set_access_point_passphrase(value);
    } else if (option == "--net-drop") {
        if (!parse_share(value, f.drop_share)) error = "--net-drop takes a share from 0 to 1";
    } else if (option == "--net-duplicate") {
        if (!parse_share(value, f.duplicate_share)) error = "--net-duplicate takes a share from 0 to 1";
    } else if (option == "--net-delay") {
        // The text before the first colon is the share. Without a colon the whole value is taken
        // as the share and `ms` stays empty, so the option is refused. For example, "0.2:30" gives
        // share 0.2 and 30 ms.
        const char* colon = std::strchr(value, ':');
        const std::string share(value, colon ? static_cast<size_t>(colon - value) : std::strlen(value));
        // A delay is board milliseconds: digits only, so "-5" is refused, not wrapped round.
        const std::optional<uint64_t> ms = colon ? parse_whole(colon + 1, kLongestDelayMs) : std::nullopt;
        if (!ms || !parse_share(share.c_str(), f.delay_share)) {
            error = "--net-delay takes SHARE:MS, a share from 0 to 1 and milliseconds from 0 to " +
                    std::to_string(kLongestDelayMs);
        } else {
            // 30 ms gives 30,000,000 ns. The largest allowed value, 86,400,000 ms, gives 8.64e13
            // ns, which fits easily in 64 bits.
            f.delay_ns = *ms * 1'000'000u;
        }
    } else {
        // Only --net-seed reaches this branch, because unknown options were turned away earlier.
        const std::optional<uint64_t> seed = parse_whole(value, UINT32_MAX);
        if (!seed) error = "--net-seed takes a whole number from 0 to " + std::to_string(UINT32_MAX);
        // A refused seed writes 0 here, but `error` is then set, so `f` is never stored.
        f.seed = static_cast<uint32_t>(seed.value_or(0));
    }
    if (error.empty()) set_faults(f);
    return true;
}

const char* network_options_usage()
{
    return "  --ap-name NAME         the simulated access point's network name (default: the program's)\n"
           "  --ap-passphrase TEXT   the simulated access point's passphrase (default: the program's)\n"
           "  --net-drop SHARE       drop this share (0 to 1) of the datagrams that reach this board\n"
           "  --net-duplicate SHARE  deliver this share of them twice\n"
           "  --net-delay SHARE:MS   hold this share of them back MS milliseconds of board time\n"
           "  --net-seed N           seed of the fault choices (default 1)\n";
}

} // namespace sim::wifi
