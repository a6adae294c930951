// Every peripheral model of one board. Each attaches itself to the bus.
#pragma once
#include <utility>

#include "irq_numbers.h"
#include "models/clock_system.h"
#include "models/core_peripherals.h"
#include "models/digital_io.h"
#include "models/display_controller.h"
#include "models/eusci_b_spi.h"
#include "models/power_and_flash.h"
#include "models/timer32.h"
#include "models/touch_controller.h"

namespace sim {

template <typename Model>
struct Attached : Model {
    template <typename... Args>
    explicit Attached(Args&&... args) : Model(std::forward<Args>(args)...) { bus_attach(this); }
    ~Attached() { bus_detach(this); }
};

struct BoardModels {
    Attached<SysTickTimer> systick;
    Attached<Nvic> nvic;
    Attached<SystemControlBlock> scb;
    Attached<FloatingPointControl> fpu;
    Attached<ClockSystem> clock;
    Attached<PowerControl> power;
    Attached<FlashController> flash;
    Attached<Watchdog> watchdog;
    Attached<Timer32Pair> timer32;
    Attached<DigitalIo> dio;
    // The LCD and touch bus, eUSCI_B3: panel reset on P10.0, chip selects
    // P10.4 (display) and P10.5 (touch), the touch pen line on P4.0.
    DisplayController display{dio, 10, 0};
    TouchController touch{dio, 4, 0};
    Attached<EusciBSpi> display_bus{"eUSCI_B3", 0x40002C00u, static_cast<uint32_t>(EUSCIB3_IRQn), clock, dio,
                                    std::vector<EusciBSpi::Wiring>{{&display, 10, 4}, {&touch, 10, 5}}};
};

} // namespace sim
