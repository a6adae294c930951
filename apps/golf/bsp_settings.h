// Golf's board support: the reference build's.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{};
} // namespace bsp_settings
