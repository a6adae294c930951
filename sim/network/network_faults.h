// Faults the simulated air can put on the datagrams that arrive at a board:
// a given share is dropped, delivered twice, or held back for a while. The
// choices come from a seeded generator, so a run can be repeated.
#pragma once
#include <cstdint>
#include <random>

namespace sim::wifi {

struct NetworkFaults {
    double drop_share = 0;        // 0..1
    double duplicate_share = 0;   // 0..1
    double delay_share = 0;       // 0..1
    uint64_t delay_ns = 0;
    uint32_t seed = 1;
};

// What happens to one arriving datagram.
struct FaultChoice {
    bool drop = false;
    bool duplicate = false;
    uint64_t delay_ns = 0;
};

class FaultInjector {
public:
    void configure(const NetworkFaults& faults);
    const NetworkFaults& faults() const { return faults_; }
    FaultChoice choose();

private:
    bool draw(double share);
    NetworkFaults faults_;
    std::mt19937 generator_{1};
};

} // namespace sim::wifi
