// A board settings header that forgets its board.
#pragma once
#include "bsp_variants.h"
