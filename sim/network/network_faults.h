// Faults the simulated air can put on the datagrams that arrive at a board:
// a given share is dropped, delivered twice, or held back for a while. The
// choices come from a seeded generator, so a run can be repeated.
#pragma once
#include <cstdint>
#include <map>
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
    // For a datagram from outside the run: choices in the order datagrams arrive.
    FaultChoice choose();
    // For a datagram from a board of the run: the choice for its place in
    // its sender's sequence to this board, whenever it is taken in. Each
    // sender's datagrams get the choices a seed gives in arrival order.
    FaultChoice choose_for(uint32_t sender, uint64_t place);

private:
    struct Stream {
        std::mt19937 generator;
        uint64_t next_place = 0;
    };
    static FaultChoice choose(const NetworkFaults& faults, std::mt19937& generator);
    NetworkFaults faults_;
    std::mt19937 generator_{1};
    std::map<uint32_t, Stream> senders_;
};

} // namespace sim::wifi
