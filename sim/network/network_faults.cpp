#include "network_faults.h"

namespace sim::wifi {

void FaultInjector::configure(const NetworkFaults& faults)
{
    faults_ = faults;
    generator_.seed(faults.seed);
}

bool FaultInjector::draw(double share)
{
    // One draw per kind and datagram, whatever the shares, so a seed gives
    // the same choices for the same traffic.
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
    return u < share;
}

FaultChoice FaultInjector::choose()
{
    FaultChoice choice;
    choice.drop = draw(faults_.drop_share);
    choice.duplicate = draw(faults_.duplicate_share);
    if (draw(faults_.delay_share)) choice.delay_ns = faults_.delay_ns;
    return choice;
}

} // namespace sim::wifi
