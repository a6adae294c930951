// LED interface B. The builds that carry it differ in how a unit number maps
// to a chip, how the four selector bytes travel (one auto-increment transfer,
// four transfers, or four register writes joined by repeated starts), what
// the call waits for at its end, and small details of the set-up. Each build's
// choices are its board settings' led_writes (bsp_variants.h).
#include "lp3943_interface_b.h"

#include "bsp_build.h"
#include "driverlib.h"
#include "lp3943_bus.h"

uint16_t ALL_OFF = 0x0000;
uint16_t ALL_ON = 0xFFFF;

namespace {

using bsp::LedAddress;
using bsp::LedCallEnd;
using bsp::LedTransfer;
constexpr bsp::LedWrites kWrites = bsp::kBuild.led_writes;
constexpr bool kDimmable = kWrites.dimmable;
constexpr uint32_t kUnits = 3;

// Chip address of a unit; 0 when the call sends nothing, kKeep when the
// address register keeps the address last used.
constexpr uint32_t kKeep = 0x100;
constexpr uint32_t address_of(uint32_t unit)
{
    switch (kWrites.address) {
    case LedAddress::Listed: return unit < kUnits ? led_bus::kBlueAddress + unit : 0;
    case LedAddress::RedGreenElseBlue:
        return unit == 2 ? led_bus::kRedAddress : unit == 1 ? led_bus::kGreenAddress : led_bus::kBlueAddress;
    case LedAddress::Offset: return led_bus::kBlueAddress + unit;
    case LedAddress::KeepPrevious: return unit < kUnits ? led_bus::kBlueAddress + unit : kKeep;
    }
    return 0;
}

// The selector byte of each nibble value for one two-bit code.
struct SelectorTable {
    uint8_t byte[16];
};
constexpr SelectorTable table_for(uint8_t code)
{
    SelectorTable t{};
    for (uint32_t nibble = 0; nibble < 16; ++nibble) t.byte[nibble] = led_bus::selector_byte(nibble, code);
    return t;
}
constexpr SelectorTable kOnTable = table_for(led_bus::kCodeOn);
constexpr SelectorTable kPwm0Table = table_for(led_bus::kCodePwm0);
constexpr SelectorTable kPwm1Table = table_for(led_bus::kCodePwm1);

uint8_t nibble(uint16_t mask, uint32_t k) { return static_cast<uint8_t>((mask >> (4 * k)) & 0xFu); }

// Start (or repeated start), then the bytes; false once the chip failed to answer.
bool start_and_send(const uint8_t* bytes, uint32_t count, bool ready_before_first)
{
    led_bus::send_start();
    if (!led_bus::wait_start_sent()) return false;
    if (ready_before_first && !led_bus::wait_transmit_ready()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        led_bus::put_byte(bytes[i]);
        if (!led_bus::wait_transmit_ready()) return false;
    }
    return true;
}

bool end_call()
{
    led_bus::send_stop();
    switch (kWrites.end) {
    case LedCallEnd::WaitStopSent: return led_bus::wait_stop_sent();
    case LedCallEnd::CountAfterStop: led_bus::count_emptily(500); return true;
    case LedCallEnd::WaitStopSeen: return led_bus::wait_stop_seen();
    case LedCallEnd::StopNoWait: return true;
    }
    return true;
}

// One transfer of the given bytes, ended as the build ends its calls.
void transaction(uint32_t address, const uint8_t* bytes, uint32_t count, bool ready_before_first)
{
    if (address != kKeep) led_bus::set_address(static_cast<uint8_t>(address));
    if (!start_and_send(bytes, count, ready_before_first) || !end_call()) led_bus::give_up();
}

// Four register writes of selector bytes from `table`, joined by repeated starts.
void write_selectors_joined(uint32_t address, uint32_t first_register, uint16_t mask, const SelectorTable& table)
{
    led_bus::set_address(static_cast<uint8_t>(address));
    for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(first_register + k), table.byte[nibble(mask, k)]};
        if (!start_and_send(bytes, 2, false)) {
            led_bus::give_up();
            return;
        }
    }
    led_bus::send_stop();
    if (!led_bus::wait_stop_sent()) led_bus::give_up();
}

void set_on_off(uint32_t address, uint16_t mask)
{
    switch (kWrites.transfer) {
    case LedTransfer::OneAutoIncrement: {
        const uint8_t bytes[5] = {static_cast<uint8_t>(led_bus::kSelector0 | led_bus::kAutoIncrement),
                                  kOnTable.byte[nibble(mask, 0)], kOnTable.byte[nibble(mask, 1)],
                                  kOnTable.byte[nibble(mask, 2)], kOnTable.byte[nibble(mask, 3)]};
        transaction(address, bytes, sizeof bytes, kWrites.ready_before_register);
        break;
    }
    case LedTransfer::FourSeparate:
        for (uint32_t k = 0; k < 4; ++k) {
            const uint8_t bytes[2] = {static_cast<uint8_t>(led_bus::kSelector0 + k), kOnTable.byte[nibble(mask, k)]};
            transaction(address, bytes, 2, kWrites.ready_before_register);
        }
        break;
    case LedTransfer::FourRepeatedStarts: LEDI2Cwrite(address, led_bus::kSelector0, mask); break;
    }
}

} // namespace

void init_RGBLEDS(void)
{
    const uint16_t divisor = kWrites.divisor_from_smclk ? static_cast<uint16_t>(CS_getSMCLK() / 400000u)
                                                       : led_bus::kDivisor400kHz;
    led_bus::set_up(kWrites.control_word, kWrites.control_bit_by_bit, divisor);
    if (kWrites.pause_before_off) {
        for (uint32_t outer = 0; outer < 1000; ++outer) {
            led_bus::count_emptily(1000);
        }
    }
    for (uint8_t unit : kWrites.off_order) {
        LP3943_LedModeSet(unit, ALL_OFF, 0, 0);
    }
}

void LP3943_LedModeSet(uint32_t unit, uint16_t LED_DATA, int PWM_AB, int Mode)
{
    const uint32_t address = address_of(unit);
    if (address == 0) return;
    if (kDimmable && Mode != 0) {
        PWMI2Cwrite(address, PWM_AB, LED_DATA);
    } else {
        set_on_off(address, LED_DATA);
    }
}

void LP3943_ColorSet(uint32_t unit, int PWM_AB, uint32_t PWM_DATA)
{
    const uint32_t address = address_of(unit);
    if (address == 0) return;
    I2Cwrite(address, PWM_AB == 0 ? led_bus::kPwm0 : led_bus::kPwm1, static_cast<uint16_t>(PWM_DATA & 0xFFu));
}

void I2Cwrite(uint32_t address, uint32_t reg, uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(reg), static_cast<uint8_t>(value)};
    led_bus::set_address(static_cast<uint8_t>(address));
    if (!start_and_send(bytes, 2, false)) {
        led_bus::give_up();
        return;
    }
    led_bus::send_stop();
    if (!led_bus::wait_stop_sent()) led_bus::give_up();
}

void LEDI2Cwrite(uint32_t address, uint32_t first_register, uint16_t mask)
{
    write_selectors_joined(address, first_register, mask, kOnTable);
}

void PWMI2Cwrite(uint32_t address, int PWM_AB, uint16_t mask)
{
    write_selectors_joined(address, led_bus::kSelector0, mask, PWM_AB == 0 ? kPwm0Table : kPwm1Table);
}

void DelayRGB(void)
{
    led_bus::count_emptily(2500);
    led_bus::count_emptily(2500);
}
