// Every peripheral model of one board. Each register block attaches itself to
// the bus; the LED drivers sit on the LED bus (eUSCI_B2) and the sensors on
// the sensor bus (eUSCI_B1) as I2C targets.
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
    // The LCD and touch bus, eUSCI_B3: panel reset on P10.0, chip selects
    // P10.4 (display) and P10.5 (touch), the touch pen line on P4.0.
    DisplayController display{dio, 10, 0};
    TouchController touch{dio, 4, 0};
    Attached<EusciBSpi> display_bus{"eUSCI_B3", 0x40002C00u, static_cast<uint32_t>(EUSCIB3_IRQn), clock, dio,
                                    std::vector<EusciBSpi::Wiring>{{&display, 10, 4}, {&touch, 10, 5}}};
};

} // namespace sim
