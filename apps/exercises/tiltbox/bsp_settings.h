// The Tiltbox module is built against Rallyon's board, as it is against
// Rallyon's kernel.
#pragma once
#include "../../rallyon/bsp_settings.h"
