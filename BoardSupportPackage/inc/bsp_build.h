// The build's board support settings (bsp_settings.h), checked by name.
#pragma once
#include <type_traits>

#include "bsp_settings.h"
#include "bsp_variants.h"

// When bsp_settings declares no kBoard, lookup finds the fallback's BoardNotGiven through the
// using-directive, and this assertion stops the build.
static_assert(!std::is_same_v<std::remove_cv_t<decltype(bsp_settings::kBoard)>, bsp::BoardNotGiven>,
              "bsp_settings.h must define bsp_settings::kBoard (a bsp::Board)");

namespace bsp {
constexpr Board kBuild = bsp_settings::kBoard;
// Units outside 0..2 in off_order are rejected at compile time, before the LED set-up can use
// them.
static_assert(kBuild.led_writes.off_order[0] < 3 && kBuild.led_writes.off_order[1] < 3 &&
                  kBuild.led_writes.off_order[2] < 3,
              "bsp_settings kBoard.led_writes.off_order: units are 0, 1 and 2");
static_assert(!kBuild.led_writes.dimmable || kBuild.led_writes.transfer == LedTransfer::FourRepeatedStarts,
              "bsp_settings kBoard.led_writes.dimmable: PWM rates are written by repeated starts only");
} // namespace bsp
