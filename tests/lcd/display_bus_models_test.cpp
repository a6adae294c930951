// The display bus models on their own: eUSCI_B3's byte timing at the bit rate
// the divider gives, and what the display and touch controllers report when
// the firmware uses them in a way the parts would not accept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcd_harness.h"
#include "virtual_cpu.h"

using namespace lcd_test;

namespace {

std::vector<uint64_t> byte_ns;
std::string log_text;

void bring_up_bus_only()
{
    SystemInit();
    ClockSys_SetMaxFreq();
    LCD_initSPI();
}

void run_bare(void (*body)())
{
    static void (*chosen)() = nullptr;
    chosen = body;
    testing::internal::CaptureStderr();
    sim::power_on([] {
        bring_up_bus_only();
        chosen();
    });
    while (!sim::main_returned()) sim::run_for_ms(100);
    log_text = testing::internal::GetCapturedStderr();
}

void lcd_frame(std::initializer_list<uint8_t> bytes)
{
    GPIO_setOutputLowOnPin(LCD_CS_PORT, LCD_CS_PIN);
    for (uint8_t b : bytes) SPISendRecvByte(b);
    GPIO_setOutputHighOnPin(LCD_CS_PORT, LCD_CS_PIN);
}

bool logged(const char* text) { return log_text.find(text) != std::string::npos; }

} // namespace

TEST(DisplayBus, ByteTimeIsEightBitClocksOfTheDividedSmclk)
{
    struct Case { uint32_t desired_hz; uint32_t want_rate_hz; double want_byte_ns; };
    static const Case cases[] = {{4000000, 4000000, 2000.0}, {12000000, 12000000, 666.7}, {3000000, 3000000, 2666.7},
                                 {5000000, 4000000, 2000.0}};   // 12 MHz / 3: the fastest rate not above 5 MHz
    static std::vector<uint32_t> rates;
    static std::vector<uint64_t> shift_ns;
    run_bare([] {
        constexpr uint32_t kBytes = 200;
        for (const Case& c : cases) {
            SPI_changeMasterClock(EUSCI_B3_SPI_BASE, 12000000, c.desired_hz);
            rates.push_back(bus().bit_rate_hz());
            // Bytes with no chip select low: the bus runs, no part listens.
            const uint64_t start = sim::cpu_now_ns();
            for (uint32_t i = 0; i < kBytes; ++i) SPISendRecvByte(0x55);
            byte_ns.push_back((sim::cpu_now_ns() - start) / kBytes);
            shift_ns.push_back(bus().last_byte_ns());
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rates[i], cases[i].want_rate_hz);
        // The reply arrives at the first basic block (5 cycles, 104 ns) at or after the shift's end.
        EXPECT_GE(double(shift_ns[i]), cases[i].want_byte_ns - 1.0) << "rate " << cases[i].want_rate_hz;
        EXPECT_LE(double(shift_ns[i]), cases[i].want_byte_ns + 105.0) << "rate " << cases[i].want_rate_hz;
        // A polled exchange never completes faster than its shift; the call
        // and its polling add a microsecond or so at 48 MHz.
        EXPECT_GE(double(byte_ns[i]), cases[i].want_byte_ns - 1.0);
        EXPECT_LE(double(byte_ns[i]), cases[i].want_byte_ns + 1500.0);
    }
}

TEST(DisplayBus, PanelStaysDarkWhenSwitchedOnWithoutItsStartUpTable)
{
    run_bare([] {
        LCD_WriteReg(0x03, 0x1038);
        LCD_WriteReg(0x07, 0x0133);
        LCD_Clear(0xFFFF);
    });
    EXPECT_TRUE(display().display_on());
    EXPECT_FALSE(display().showing());
    EXPECT_EQ(display().pixel(5, 5), 0x0000);
    EXPECT_EQ(display().gram(5, 5), 0xFFFF);
    EXPECT_TRUE(logged("start-up register 0xe5 was never set to 0x78f0")) << log_text;
    EXPECT_TRUE(logged("the panel stays dark")) << log_text;
}

TEST(DisplayBus, MisusedFramesAreReported)
{
    run_bare([] {
        lcd_frame({0x74, 0x00, 0x22});                 // device ID 1: not this controller
        lcd_frame({0x70, 0x00});                       // half an index
        GPIO_setOutputLowOnPin(LCD_CS_PORT, LCD_CS_PIN | TP_CS_PIN);
        SPISendRecvByte(0x70);                         // both parts selected at once
        GPIO_setOutputHighOnPin(LCD_CS_PORT, LCD_CS_PIN | TP_CS_PIN);
        SPI_disableModule(EUSCI_B3_SPI_BASE);
        SPI_transmitData(EUSCI_B3_SPI_BASE, 0x12);     // port held in reset
    });
    EXPECT_TRUE(logged("0x74 is not a start byte")) << log_text;
    EXPECT_TRUE(logged("frame ended after half a 16-bit value")) << log_text;
    EXPECT_TRUE(logged("2 chip selects are low at once")) << log_text;
    EXPECT_TRUE(logged("written while the port is held in reset")) << log_text;
}

TEST(DisplayBus, WrongClockPolarityIsReported)
{
    run_bare([] {
        const eUSCI_SPI_MasterConfig idle_low = {EUSCI_B_SPI_CLOCKSOURCE_SMCLK, 12000000, 4000000,
                                                 EUSCI_B_SPI_MSB_FIRST,
                                                 EUSCI_B_SPI_PHASE_DATA_CHANGED_ONFIRST_CAPTURED_ON_NEXT,
                                                 EUSCI_B_SPI_CLOCKPOLARITY_INACTIVITY_LOW, EUSCI_B_SPI_3PIN};
        SPI_initMaster(EUSCI_B3_SPI_BASE, &idle_low);
        SPI_enableModule(EUSCI_B3_SPI_BASE);
        lcd_frame({0x70, 0x00, 0x07});
    });
    EXPECT_TRUE(logged("cannot follow this clock polarity")) << log_text;
}

TEST(DisplayBus, ResetLineLowPutsTheControllerBackToItsResetState)
{
    run_bare([] {
        LCD_WriteReg(0x03, 0x1038);
        LCD_WriteReg(0x53, 0x0010);
        LCD_reset();
    });
    EXPECT_EQ(display().reg(0x03), 0x0000);
    EXPECT_EQ(display().reg(0x53), 0x013F);
}
