// Touch side of the driver: the resistive panel's 12-bit controller on the
// display's bus, with a chip select of its own (P10.5). A conversion is a
// command byte (0x90 the screen's x axis, 0xD0 its y axis) and two bytes
// clocked out of the controller: bits 11..5, then bits 4..0 in the top of the
// second byte. No pen-down test is made here: the caller decides from the
// pen line (P4.0) or from the values whether the panel is touched.
#include <cstddef>

#include "LCD.h"
#include "driverlib.h"
#include "touch_bands.h"

namespace {

using lcd::TouchConversion;

constexpr lcd::Build kBuild = lcd_settings::kBuild;
constexpr uint32_t kBus = EUSCI_B3_SPI_BASE;
constexpr uint32_t kSmclkHz = 12000000;
constexpr uint8_t kConvertX = 0x90;
constexpr uint8_t kConvertY = 0xD0;
constexpr uint32_t kSamples = 16;

void touch_select() { GPIO_setOutputLowOnPin(TP_CS_PORT, TP_CS_PIN); }
void touch_release() { GPIO_setOutputHighOnPin(TP_CS_PORT, TP_CS_PIN); }

// The 12-bit result from the two reply bytes.
uint16_t combine(uint8_t b1, uint8_t b2)
{
    if constexpr (kBuild.touch == TouchConversion::RawSingleFine) {
        return static_cast<uint16_t>((b1 << 5) | (b2 >> 4));
    } else {
        return static_cast<uint16_t>(((b1 << 5) | (b2 >> 3)) & 0x0FFF);
    }
}

// One conversion inside a chip-select period the caller holds.
uint16_t convert(uint8_t command)
{
    SPISendRecvByte(command);
    const uint8_t b1 = SPISendRecvByte(kBuild.touch_reply_clock);
    const uint8_t b2 = SPISendRecvByte(kBuild.touch_reply_clock);
    return combine(b1, b2);
}

// The pen-down interrupt is held off while a frame runs, in the builds that do so.
void pen_interrupt_off() { GPIO_disableInterrupt(TP_PEN_PORT, TP_PEN_PIN); }
void pen_interrupt_on() { GPIO_enableInterrupt(TP_PEN_PORT, TP_PEN_PIN); }

// A linear conversion of one axis: (raw * span - offset) / divisor.
int32_t linear(int32_t raw, int32_t span, lcd::TouchAxis axis) { return (raw * span - axis.offset) / axis.divisor; }

PointCoordinate coordinate(int32_t value) { return static_cast<PointCoordinate>(value); }

} // namespace

uint16_t TP_Read(uint8_t TP_Reg)
{
    touch_select();
    const uint16_t value = convert(TP_Reg);
    touch_release();
    return value;
}

uint16_t TP_ReadX(void)
{
    if constexpr (kBuild.touch == TouchConversion::LinearSlowedClock) {
        // The conversion runs with the high-speed subsystem clock slowed to crystal / 8.
        CS_initClockSignal(CS_HSMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_8);
        const int32_t raw = TP_Read(kConvertX);
        CS_initClockSignal(CS_HSMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_4);
        return static_cast<uint16_t>(linear(raw, 320, kBuild.touch_x));
    } else if constexpr (kBuild.touch == TouchConversion::LinearPenOff) {
        pen_interrupt_off();
        const int32_t raw = TP_Read(kConvertX);
        pen_interrupt_on();
        return static_cast<uint16_t>(linear(raw, 320, kBuild.touch_x));
    } else {
        return TP_Read(kConvertX);
    }
}

uint16_t TP_ReadY(void)
{
    if constexpr (kBuild.touch == TouchConversion::LinearSlowedClock) {
        CS_initClockSignal(CS_HSMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_8);
        const int32_t raw = TP_Read(kConvertY);
        CS_initClockSignal(CS_HSMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_4);
        return static_cast<uint16_t>(linear(raw, 240, kBuild.touch_y));
    } else if constexpr (kBuild.touch == TouchConversion::LinearPenOff) {
        pen_interrupt_off();
        const int32_t raw = TP_Read(kConvertY);
        pen_interrupt_on();
        return static_cast<uint16_t>(linear(raw, 240, kBuild.touch_y));
    } else {
        return TP_Read(kConvertY);
    }
}

Point TP_ReadXY(void)
{
    Point point{0, 0};
    if constexpr (kBuild.touch == TouchConversion::RawAverageOf16) {
        // The readings alternate x, y, x, y; 16 x 4095 still fits in 16 bits.
        uint16_t sum_x = 0, sum_y = 0;
        for (uint32_t i = 0; i < kSamples; ++i) {
            sum_x = static_cast<uint16_t>(sum_x + TP_ReadX());
            sum_y = static_cast<uint16_t>(sum_y + TP_ReadY());
        }
        point.x = coordinate(sum_x / kSamples);
        point.y = coordinate(sum_y / kSamples);
    } else if constexpr (kBuild.touch == TouchConversion::ScaledBandCorrected) {
        const float raw_x = TP_ReadX();
        const float raw_y = TP_ReadY();
        const auto x = static_cast<int32_t>(raw_x / static_cast<float>(kBuild.touch_x.divisor) * 320.0f);
        const auto y = static_cast<int32_t>(raw_y / static_cast<float>(kBuild.touch_y.divisor) * 240.0f);
        point.x = coordinate(lcd::band_corrected(x, lcd::kTouchXBands));
        point.y = coordinate(lcd::band_corrected(y, lcd::kTouchYBands));
    } else if constexpr (kBuild.touch == TouchConversion::ScaledInOneSelect) {
        // Both conversions in one frame: the chip select is lowered again before the second.
        touch_select();
        const double raw_x = convert(kConvertX);
        touch_select();
        const double raw_y = convert(kConvertY);
        touch_release();
        point.x = coordinate(static_cast<int32_t>(raw_x / static_cast<double>(kBuild.touch_x.divisor) * 320.0));
        point.y = coordinate(static_cast<int32_t>(raw_y / static_cast<double>(kBuild.touch_y.divisor) * 240.0));
    } else if constexpr (kBuild.touch == TouchConversion::LinearSlowedClock) {
        point.x = coordinate(TP_ReadX());
        point.y = coordinate(TP_ReadY());
    } else if constexpr (kBuild.touch == TouchConversion::RawSingleFine) {
        point.x = coordinate(TP_ReadX());
        point.y = coordinate(TP_ReadY());
    } else if constexpr (kBuild.touch == TouchConversion::ScaledByFactor) {
        const double raw_x = TP_ReadX();
        const double raw_y = TP_ReadY();
        point.x = coordinate(static_cast<int32_t>(raw_x * kBuild.touch_factor * 320 + kBuild.touch_x_shift));
        point.y = coordinate(static_cast<int32_t>(raw_y * kBuild.touch_factor * 240));
    } else if constexpr (kBuild.touch == TouchConversion::ScaledAtTouchClock) {
        SPI_changeMasterClock(kBus, kSmclkHz, kBuild.touch_bus_clock_hz);
        const uint32_t raw_x = TP_ReadX();
        const uint32_t raw_y = TP_ReadY();
        SPI_changeMasterClock(kBus, kSmclkHz, kBuild.bus_clock_hz);
        point.x = coordinate(static_cast<int32_t>(raw_x * 320 / static_cast<uint32_t>(kBuild.touch_x.divisor)));
        point.y = coordinate(static_cast<int32_t>(raw_y * 240 / static_cast<uint32_t>(kBuild.touch_y.divisor)));
    } else if constexpr (kBuild.touch == TouchConversion::LinearPenOff) {
        // This build's application reads TP_ReadX and TP_ReadY; its TP_ReadXY reads nothing.
    } else if constexpr (kBuild.touch == TouchConversion::RawSingleQuiet) {
        pen_interrupt_off();
        point.x = coordinate(TP_Read(kConvertX));
        point.y = coordinate(TP_Read(kConvertY));
        pen_interrupt_on();
    }
    return point;
}
