// Every peripheral model of one board, and how they are wired. Each register
// block attaches itself to the bus; the LED drivers sit on the LED bus
// (eUSCI_B2) and the sensors on the sensor bus (eUSCI_B1) as I2C targets.
// Lines between parts (chip selects, the panel's reset, the pen-down line,
// the on-board LEDs) are wired here, pin by pin, as on the schematic.
#pragma once
#include <utility>

#include "irq_numbers.h"
#include "models/adc14.h"
#include "models/bme280.h"
#include "models/bmi160.h"
#include "models/clock_system.h"
#include "models/core_peripherals.h"
#include "models/digital_io.h"
#include "models/display_controller.h"
#include "models/eusci_a_uart.h"
#include "models/eusci_b_i2c.h"
#include "models/eusci_b_spi.h"
#include "models/lp3943.h"
#include "models/onboard_leds.h"
#include "models/opt3001.h"
#include "models/power_and_flash.h"
#include "models/reset_controller.h"
#include "models/timer32.h"
#include "models/tmp007.h"
#include "models/touch_controller.h"

namespace sim {

// The board's memory map: where each model answers on the bus, the bytes its
// registers span and its interrupt line, from the chip's and the core's
// manuals, in address order.
namespace memory_map {
constexpr Placement kBackChannel{"eUSCI_A0", 0x40001000u, 0x20, EUSCIA0_IRQn};
constexpr Placement kSensorBus{"eUSCI_B1", 0x40002400u, 0x30, EUSCIB1_IRQn};
constexpr Placement kLedBus{"eUSCI_B2", 0x40002800u, 0x30, EUSCIB2_IRQn};
constexpr Placement kDisplayBus{"eUSCI_B3", 0x40002C00u, 0x30, EUSCIB3_IRQn};
constexpr Placement kWatchdog{"WDT_A", 0x40004800u, 0x0E};
constexpr Placement kDigitalIo{"DIO", 0x40004C00u, 0x140, PORT1_IRQn};      // PORT2 to PORT6 follow
constexpr Placement kTimer32{"Timer32", 0x4000C000u, 0x40, T32_INT1_IRQn};  // T32_INT2 and T32_INTC follow
constexpr Placement kPowerControl{"PCM", 0x40010000u, 0x14};
constexpr Placement kClockSystem{"CS", 0x40010400u, 0x70};
constexpr Placement kFlashController{"FLCTL", 0x40011000u, 0x18};
constexpr Placement kAdc14{"ADC14", 0x40012000u, 0x158, ADC14_IRQn};
constexpr Placement kSysTick{"SysTick", 0xE000E010u, 0x10};
constexpr Placement kNvic{"NVIC", 0xE000E100u, 0x340};
constexpr Placement kSystemControlBlock{"SCB", 0xE000ED00u, 0x90};
constexpr Placement kFloatingPointControl{"FPU", 0xE000EF30u, 0x10};
constexpr Placement kResetController{"RSTCTL", 0xE0042000u, 0x04};
} // namespace memory_map

template <typename Model>
struct Attached : Model {
    template <typename... Args>
    explicit Attached(Args&&... args) : Model(std::forward<Args>(args)...) { bus_attach(this); }
    ~Attached() { bus_detach(this); }
};

struct BoardModels {
    BoardModels()
    {
        led_bus.attach(&red_leds);
        led_bus.attach(&green_leds);
        led_bus.attach(&blue_leds);
        sensor_bus.attach(&light);
        sensor_bus.attach(&thermopile);
        sensor_bus.attach(&inertial);
        sensor_bus.attach(&environmental);
        // The LCD and touch bus, eUSCI_B3: chip selects P10.4 (display) and
        // P10.5 (touch), active low; the panel's reset on P10.0, active low.
        dio.on_drive(10, 4, [this](PinDrive d) { display_bus.chip_select(kDisplaySelect, d == PinDrive::Low); });
        dio.on_drive(10, 5, [this](PinDrive d) { display_bus.chip_select(kTouchSelect, d == PinDrive::Low); });
        dio.on_drive(10, 0, [this](PinDrive d) { display.reset_line(d == PinDrive::Low); });
        // LED1 on P1.0; LED2's red, green and blue on P2.0, P2.1, P2.2.
        dio.on_drive(1, 0, [this](PinDrive d) { onboard_leds.drive(0, d); });
        for (uint32_t pin = 0; pin < 3; ++pin) {
            dio.on_drive(2, pin, [this, pin](PinDrive d) { onboard_leds.drive(1 + pin, d); });
        }
    }

    Attached<SysTickTimer> systick{memory_map::kSysTick};
    Attached<Nvic> nvic{memory_map::kNvic};
    Attached<SystemControlBlock> scb{memory_map::kSystemControlBlock};
    Attached<FloatingPointControl> fpu{memory_map::kFloatingPointControl};
    Attached<ClockSystem> clock{memory_map::kClockSystem};
    Attached<PowerControl> power{memory_map::kPowerControl};
    Attached<FlashController> flash{memory_map::kFlashController};
    Attached<Watchdog> watchdog{memory_map::kWatchdog};
    Attached<ResetController> reset_control{memory_map::kResetController};
    Attached<Timer32Pair> timer32{memory_map::kTimer32};
    Attached<DigitalIo> dio{memory_map::kDigitalIo};
    Attached<Adc14> adc{memory_map::kAdc14};
    Attached<EusciAUart> back_channel{memory_map::kBackChannel};
    Attached<EusciBI2c> sensor_bus{memory_map::kSensorBus};
    Attached<EusciBI2c> led_bus{memory_map::kLedBus};
    Lp3943 red_leds{0x62};
    Lp3943 green_leds{0x61};
    Lp3943 blue_leds{0x60};
    Opt3001 light;
    Tmp007 thermopile;
    Bmi160 inertial;
    Bme280 environmental;
    OnboardLeds onboard_leds;
    // The display and the touch controller on the LCD bus; the touch
    // controller's pen-down line is P4.0.
    static constexpr uint32_t kDisplaySelect = 0, kTouchSelect = 1;
    DisplayController display;
    TouchController touch{[this](bool high) { dio.set_input(4, 0, high); }};
    Attached<EusciBSpi> display_bus{memory_map::kDisplayBus, clock,
                                    std::vector<EusciBSpi::Wiring>{{&display, "P10.4"}, {&touch, "P10.5"}}};
};

} // namespace sim
