// The LED bus model as a register-level I2C master: a register read back
// through a repeated start, with the chip's auto-increment and the byte
// counter's automatic stop, as a sensor driver would use the same model.
#include <gtest/gtest.h>

#include "bsp_test_board.h"
#include "cpu_core.h"
#include "lp3943_interface_a.h"
#include "msp432_registers.h"

namespace {

constexpr uint32_t kBus = EUSCI_B2_BASE;
uint8_t read_back[4];
std::string wire;

template <typename Done>
void spin_until(Done done)
{
    while (!done()) {
    }
}

// Register 6 with auto-increment written, then four bytes read after a repeated start.
void read_selectors(uint8_t address)
{
    UCB_CTLW0(kBus) |= UCB_CTLW0_SWRST;
    UCB_CTLW1(kBus) = 0x0008;   // automatic stop when the byte counter is reached
    UCB_TBCNT(kBus) = 4;
    UCB_CTLW0(kBus) &= static_cast<uint16_t>(~UCB_CTLW0_SWRST);
    UCB_I2CSA(kBus) = address;
    UCB_CTLW0(kBus) |= UCB_CTLW0_TR | UCB_CTLW0_TXSTT;
    spin_until([] { return (UCB_IFG(kBus) & UCB_IFG_TXIFG0) != 0; });
    UCB_TXBUF(kBus) = 0x16;
    spin_until([] { return (UCB_IFG(kBus) & UCB_IFG_TXIFG0) != 0; });
    UCB_CTLW0(kBus) &= static_cast<uint16_t>(~UCB_CTLW0_TR);
    UCB_CTLW0(kBus) |= UCB_CTLW0_TXSTT;
    for (uint8_t& byte : read_back) {
        spin_until([] { return (UCB_IFG(kBus) & UCB_IFG_RXIFG0) != 0; });
        byte = static_cast<uint8_t>(UCB_RXBUF(kBus));
    }
    spin_until([] { return (UCB_IFG(kBus) & UCB_IFG_STPIFG) != 0; });
}

} // namespace

TEST(LedBusModel, SelectorsReadBackThroughARepeatedStartWithAutoIncrement)
{
    bsp_test::boot([] {
        setLedMode_lp3943(GREEN, 0x8421);
        sim::board().led_bus.clear_wire_text();
        read_selectors(0x61);
        wire = sim::board().led_bus.wire_text();
    });
    sim::run_for_ms(50);
    ASSERT_TRUE(bsp_test::finished);
    EXPECT_EQ(wire, "S61W 16 Sr61R 01 04 10 40 P");
    EXPECT_EQ(read_back[0], 0x01);
    EXPECT_EQ(read_back[1], 0x04);
    EXPECT_EQ(read_back[2], 0x10);
    EXPECT_EQ(read_back[3], 0x40);
}
