// A part on an SPI bus, seen from the bus: its chip select and the byte it
// shifts back while it receives one.
#pragma once
#include <cstdint>

namespace sim {

class SpiTarget {
public:
    virtual ~SpiTarget() = default;
    // The chip select went active (low) or inactive (high).
    virtual void select(bool selected) = 0;
    // One full-duplex byte while selected: receives `mosi`, returns the byte it shifted out.
    virtual uint8_t exchange(uint8_t mosi) = 0;
    virtual void reset() = 0;
    // Whether the part can follow this clock: polarity (idle high) and phase
    // (the port's CKPH bit: capture on the first edge), most significant bit first.
    virtual bool accepts_format(bool clock_idles_high, bool capture_on_first_edge, bool msb_first) const = 0;
};

} // namespace sim
