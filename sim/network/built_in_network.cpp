// Compiled into each deliverable that links the Wi-Fi link, with its settings:
// the simulated access point serves the network the deliverable is built for.
#include "network/built_in_network.h"

#include "wifi_settings.h"

namespace sim::wifi {

const BuiltInNetwork* built_in_network()
{
    static const BuiltInNetwork network{wifi_settings::kAccessPointName, wifi_settings::kPassphrase,
                                        wifi_settings::kGateway, wifi_settings::kMask, wifi_settings::kDns,
                                        wifi_settings::kHostAddress};
    return &network;
}

} // namespace sim::wifi
