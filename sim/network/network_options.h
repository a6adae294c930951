// The simulator's command-line options for the network: the access point's
// name and passphrase (by default the program's own build settings) and the
// faults the air puts on arriving datagrams.
#pragma once
#include <string>

namespace sim::wifi {

// Tries argv[i] (and its value) as a network option. Returns false when it is
// not one; on a bad value returns true and sets `error`. Advances i past the value.
bool parse_network_option(int& i, int argc, char** argv, std::string& error);
// Usage lines for the options above.
const char* network_options_usage();

} // namespace sim::wifi
