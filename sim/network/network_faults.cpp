#include "network_faults.h"

namespace sim::wifi {

void FaultInjector::configure(const NetworkFaults& faults)
{
    faults_ = faults;
    generator_.seed(faults.seed);
    senders_.clear();
}

FaultChoice FaultInjector::choose(const NetworkFaults& faults, std::mt19937& generator)
{
    // One draw per kind and datagram, whatever the shares, so a seed gives
    // the same choices for the same traffic.
    const auto draw = [&generator](double share) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(generator) < share;
    };
    FaultChoice choice;
    choice.drop = draw(faults.drop_share);
    choice.duplicate = draw(faults.duplicate_share);
    if (draw(faults.delay_share)) choice.delay_ns = faults.delay_ns;
    return choice;
}

FaultChoice FaultInjector::choose() { return choose(faults_, generator_); }

FaultChoice FaultInjector::choose_for(uint32_t sender, uint64_t place)
{
    auto [it, fresh] = senders_.try_emplace(sender);
    Stream& stream = it->second;
    if (fresh || place < stream.next_place) {
        stream.generator.seed(faults_.seed);
        stream.next_place = 0;
    }
    // Places this board never took in (sent before it restarted) still use
    // their choices up.
    for (; stream.next_place < place; ++stream.next_place) choose(faults_, stream.generator);
    ++stream.next_place;
    return choose(faults_, stream.generator);
}

} // namespace sim::wifi
