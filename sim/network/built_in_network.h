// The network a deliverable is built for: its access point's name and
// passphrase and the network the access point serves, from the deliverable's
// Wi-Fi build settings. Programs without the Wi-Fi link have none.
#pragma once
#include <cstdint>

namespace sim::wifi {

struct BuiltInNetwork {
    const char* access_point_name;
    const char* passphrase;
    uint32_t gateway;   // the access point's own address
    uint32_t mask;
    uint32_t dns;
    uint32_t host_address;   // the host board's fixed address
};

// Null when the program does not link the Wi-Fi link.
const BuiltInNetwork* built_in_network();

} // namespace sim::wifi
