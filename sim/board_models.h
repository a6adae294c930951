// Every peripheral model of one board. Each attaches itself to the bus.
#pragma once
#include "models/clock_system.h"
#include "models/core_peripherals.h"
#include "models/digital_io.h"
#include "models/power_and_flash.h"
#include "models/timer32.h"

namespace sim {

template <typename Model>
struct Attached : Model {
    Attached() { bus_attach(this); }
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
};

} // namespace sim
