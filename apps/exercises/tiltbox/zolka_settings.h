// The Tiltbox module is built against Rallyon's kernel (its names, larger
// number more urgent), linked with the FIFOs.
#pragma once
#include "../../rallyon/zolka_settings.h"
