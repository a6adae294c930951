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

    Attached<SysTickTimer> systick;
    Attached<Nvic> nvic;
    Attached<SystemControlBlock> scb;
    Attached<FloatingPointControl> fpu;
    Attached<ClockSystem> clock;
    Attached<PowerControl> power;
    Attached<FlashController> flash;
    Attached<Watchdog> watchdog;
    Attached<ResetController> reset_control;
    Attached<Timer32Pair> timer32;
    Attached<DigitalIo> dio;
    Attached<Adc14> adc;
    Attached<EusciAUart> back_channel{"eUSCI_A0", 0x40001000u, 16u};   // EUSCIA0_IRQn
    Attached<EusciBI2c> sensor_bus{"eUSCI_B1", 0x40002400u, 21u};      // EUSCIB1_IRQn
    Attached<EusciBI2c> led_bus{"eUSCI_B2", 0x40002800u, 22u};         // EUSCIB2_IRQn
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
    Attached<EusciBSpi> display_bus{"eUSCI_B3", 0x40002C00u, static_cast<uint32_t>(EUSCIB3_IRQn), clock,
                                    std::vector<EusciBSpi::Wiring>{{&display, "P10.4"}, {&touch, "P10.5"}}};
};

} // namespace sim
