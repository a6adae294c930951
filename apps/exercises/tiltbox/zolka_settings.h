// Tiltbox's kernel: Rallyon's (its names, a larger number more urgent), with a
// kill that gives a waiting victim's unit back: a square is killed while its
// thread may wait for the screen lock, which would otherwise stay taken.
#pragma once
#include "shared_kernels.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = [] {
    zolka_rules::Kernel kernel = shared_builds::kRallyonKernel;
    kernel.kill_takes_victim_off_its_semaphore = true;
    return kernel;
}();
} // namespace zolka_settings
