// The LED bus on eUSCI_B2, driven by polling. See lp3943_bus.h.
#include "lp3943_bus.h"

#include "msp432_registers.h"

namespace led_bus {
namespace {

constexpr uint32_t kBase = EUSCI_B2_BASE;
constexpr uint8_t kBusPins = 0xC0;  // P3.6 (data), P3.7 (clock)
// A byte at 400 kHz is 22.5 us, about a thousand processor cycles; a poll
// costs several cycles, so this bound is tens of times any real wait.
constexpr uint32_t kWaitPolls = 20000;

bool not_acknowledged() { return (UCB_IFG(kBase) & UCB_IFG_NACKIFG) != 0; }

// A stop that the last transfer asked for and did not wait for stays pending
// (UCTXSTP set) until the chip has put it on the bus; the bus is that
// transfer's until then, so the next transfer's address and start wait for it.
void wait_for_pending_stop()
{
    for (uint32_t polls = 0; polls < kWaitPolls && (UCB_CTLW0(kBase) & UCB_CTLW0_TXSTP) != 0; ++polls) {
    }
}

template <typename Done>
bool wait_for(Done done)
{
    for (uint32_t polls = 0; polls < kWaitPolls; ++polls) {
        if (done()) return true;
        if (not_acknowledged()) return false;
    }
    return false;
}

} // namespace

void set_up(uint16_t control_word, bool bit_by_bit, uint16_t divisor)
{
    UCB_CTLW0(kBase) = UCB_CTLW0_SWRST;
    if (bit_by_bit) {
        for (uint16_t bit = 0x8000; bit > UCB_CTLW0_SWRST; bit = static_cast<uint16_t>(bit >> 1)) {
            if (control_word & bit) UCB_CTLW0(kBase) |= bit;
        }
    } else {
        UCB_CTLW0(kBase) |= control_word;
    }
    UCB_BRW(kBase) = divisor;
    P3SEL0 |= kBusPins;
    P3SEL1 &= static_cast<uint8_t>(~kBusPins);
    UCB_CTLW0(kBase) &= static_cast<uint16_t>(~UCB_CTLW0_SWRST);
}

void set_address(uint8_t address)
{
    wait_for_pending_stop();
    UCB_I2CSA(kBase) = address;
}

void send_start()
{
    wait_for_pending_stop();
    UCB_CTLW0(kBase) |= UCB_CTLW0_TXSTT;
}

bool wait_start_sent()
{
    return wait_for([] { return (UCB_CTLW0(kBase) & UCB_CTLW0_TXSTT) == 0; });
}

bool wait_transmit_ready()
{
    return wait_for([] { return (UCB_IFG(kBase) & UCB_IFG_TXIFG0) != 0; });
}

void put_byte(uint8_t value) { UCB_TXBUF(kBase) = value; }

void send_stop() { UCB_CTLW0(kBase) |= UCB_CTLW0_TXSTP; }

bool wait_stop_sent()
{
    return wait_for([] { return (UCB_CTLW0(kBase) & UCB_CTLW0_TXSTP) == 0; });
}

bool wait_stop_seen()
{
    return wait_for([] { return (UCB_IFG(kBase) & UCB_IFG_STPIFG) != 0; });
}

void give_up()
{
    send_stop();
    for (uint32_t polls = 0; polls < kWaitPolls && (UCB_CTLW0(kBase) & UCB_CTLW0_TXSTP) != 0; ++polls) {
    }
    UCB_IFG(kBase) &= static_cast<uint16_t>(~UCB_IFG_NACKIFG);
}

void count_emptily(uint32_t count)
{
    // A volatile counter: the loop is a real delay on the chip, so the
    // compiler must not drop it.
    volatile uint32_t i = 0;
    while (i < count) {
        i = i + 1;
    }
}

} // namespace led_bus
