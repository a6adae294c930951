// Tiltbox links Rallyon's display and touch driver.
#pragma once
#include "../../rallyon/lcd_settings.h"
