#include "network/network_options.h"

#include <cstdlib>
#include <cstring>

#include "network/wifi_processor.h"

namespace sim::wifi {
namespace {

bool parse_share(const char* text, double& share)
{
    char* end = nullptr;
    share = std::strtod(text, &end);
    return end != text && *end == '\0' && share >= 0.0 && share <= 1.0;
}

} // namespace

bool parse_network_option(int& i, int argc, char** argv, std::string& error)
{
    const std::string option = argv[i];
    const bool known = option == "--ap-name" || option == "--ap-passphrase" || option == "--net-drop" ||
                       option == "--net-duplicate" || option == "--net-delay" || option == "--net-seed";
    if (!known) return false;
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
        const char* colon = std::strchr(value, ':');
        char* end = nullptr;
        const std::string share(value, colon ? static_cast<size_t>(colon - value) : std::strlen(value));
        const unsigned long ms = colon ? std::strtoul(colon + 1, &end, 10) : 0;
        if (colon == nullptr || !parse_share(share.c_str(), f.delay_share) || end == colon + 1 || *end != '\0') {
            error = "--net-delay takes SHARE:MS, a share from 0 to 1 and milliseconds";
        }
        f.delay_ns = static_cast<uint64_t>(ms) * 1'000'000u;
    } else {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(value, &end, 10);
        if (end == value || *end != '\0') error = "--net-seed takes a whole number";
        f.seed = static_cast<uint32_t>(seed);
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
