// A display settings header that forgets its build.
#pragma once
#include "lcd_variants.h"
