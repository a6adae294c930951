// LED interface B. The builds that carry it differ in how a unit number maps
// to a chip, how the four selector bytes travel (one auto-increment transfer,
// four transfers, or four register writes joined by repeated starts), what
// the call waits for at its end, and small details of the set-up. Each build's
// choices are one row of the table below, picked by bsp_settings::kLedDriver.
#include "lp3943_interface_b.h"

#include "bsp_settings.h"
#include "driverlib.h"
#include "lp3943_bus.h"

uint16_t ALL_OFF = 0x0000;
uint16_t ALL_ON = 0xFFFF;

namespace {

enum class AddressRule : uint8_t {
    Listed,        // 0, 1, 2 -> 0x60, 0x61, 0x62; any other unit sends nothing
    RedGreenElseBlue,  // 2 -> 0x62, 1 -> 0x61, any other -> 0x60
    Offset,        // 0x60 + unit
    KeepPrevious,  // 0, 1, 2 -> 0x60, 0x61, 0x62; any other keeps the address last used
};
enum class Transfer : uint8_t {
    OneAutoIncrement,    // register 6 with auto-increment, then the four selector bytes
    FourSeparate,        // four transfers of register 6 + k and its byte
    FourRepeatedStarts,  // four register writes joined by repeated starts, one stop
};
enum class CallEnd : uint8_t {
    WaitStopSent,     // spin until the stop has gone out
    CountAfterStop,   // set the stop without waiting, then count emptily to 500
    WaitStopSeen,     // spin until the stop-seen flag is set
    StopNoWait,       // set the stop without waiting for it
};

struct Build {
    AddressRule address;
    Transfer transfer;
    bool ready_before_register;  // spin for transmit-ready before the register byte too
    CallEnd end;
    uint16_t control_word;
    bool control_bit_by_bit;
    bool divisor_from_smclk;     // SMCLK / 400000 instead of the constant 30
    bool pause_before_off;       // an empty count of 1000 x 1000 before switching off
    uint8_t off_order[3];        // units switched off by the set-up, in order
};

constexpr Build build_of(LedDriver driver)
{
    using enum AddressRule;
    using enum Transfer;
    using enum CallEnd;
    switch (driver) {
    case LedDriver::Lumetrail:
        return {RedGreenElseBlue, FourSeparate, true, WaitStopSent, led_bus::kControlWordNoSync, false, false, false,
                {2, 1, 0}};
    case LedDriver::Paddleduo:
        return {Offset, OneAutoIncrement, false, CountAfterStop, led_bus::kControlWordSmclk2, true, false, false,
                {2, 1, 0}};
    case LedDriver::Inkrelay:
        return {Offset, OneAutoIncrement, true, WaitStopSeen, led_bus::kControlWordSmclk3, false, true, false,
                {2, 1, 0}};
    case LedDriver::Heatqueue:
        return {KeepPrevious, OneAutoIncrement, true, WaitStopSent, led_bus::kControlWordSmclk2, false, false, true,
                {2, 1, 0}};
    case LedDriver::Heatlog:
        return {KeepPrevious, OneAutoIncrement, false, StopNoWait, led_bus::kControlWordSmclk2, false, false, false,
                {2, 0, 1}};
    default:  // Rallyon; builds without interface B never call it
        return {Listed, FourRepeatedStarts, false, WaitStopSent, led_bus::kControlWordSmclk3, false, false, false,
                {2, 1, 0}};
    }
}

constexpr Build kBuild = build_of(bsp_settings::kLedDriver);
constexpr bool kDimmable = bsp_settings::kLedDriver == LedDriver::Rallyon;
constexpr uint32_t kUnits = 3;

// Chip address of a unit; 0 when the call sends nothing, kKeep when the
// address register keeps the address last used.
constexpr uint32_t kKeep = 0x100;
constexpr uint32_t address_of(uint32_t unit)
{
    switch (kBuild.address) {
    case AddressRule::Listed: return unit < kUnits ? led_bus::kBlueAddress + unit : 0;
    case AddressRule::RedGreenElseBlue:
        return unit == 2 ? led_bus::kRedAddress : unit == 1 ? led_bus::kGreenAddress : led_bus::kBlueAddress;
    case AddressRule::Offset: return led_bus::kBlueAddress + unit;
    case AddressRule::KeepPrevious: return unit < kUnits ? led_bus::kBlueAddress + unit : kKeep;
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
    switch (kBuild.end) {
    case CallEnd::WaitStopSent: return led_bus::wait_stop_sent();
    case CallEnd::CountAfterStop: led_bus::count_emptily(500); return true;
    case CallEnd::WaitStopSeen: return led_bus::wait_stop_seen();
    case CallEnd::StopNoWait: return true;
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
    switch (kBuild.transfer) {
    case Transfer::OneAutoIncrement: {
        const uint8_t bytes[5] = {static_cast<uint8_t>(led_bus::kSelector0 | led_bus::kAutoIncrement),
                                  kOnTable.byte[nibble(mask, 0)], kOnTable.byte[nibble(mask, 1)],
                                  kOnTable.byte[nibble(mask, 2)], kOnTable.byte[nibble(mask, 3)]};
        transaction(address, bytes, sizeof bytes, kBuild.ready_before_register);
        break;
    }
    case Transfer::FourSeparate:
        for (uint32_t k = 0; k < 4; ++k) {
            const uint8_t bytes[2] = {static_cast<uint8_t>(led_bus::kSelector0 + k), kOnTable.byte[nibble(mask, k)]};
            transaction(address, bytes, 2, kBuild.ready_before_register);
        }
        break;
    case Transfer::FourRepeatedStarts: LEDI2Cwrite(address, led_bus::kSelector0, mask); break;
    }
}

} // namespace

void init_RGBLEDS(void)
{
    const uint16_t divisor = kBuild.divisor_from_smclk ? static_cast<uint16_t>(CS_getSMCLK() / 400000u)
                                                       : led_bus::kDivisor400kHz;
    led_bus::set_up(kBuild.control_word, kBuild.control_bit_by_bit, divisor);
    if (kBuild.pause_before_off) {
        for (uint32_t outer = 0; outer < 1000; ++outer) {
            led_bus::count_emptily(1000);
        }
    }
    for (uint8_t unit : kBuild.off_order) {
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
