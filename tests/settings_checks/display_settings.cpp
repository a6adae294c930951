// Compiled against a settings folder of this directory: the display driver's
// checks of its settings must refuse it by the setting's name.
#include "LCD.h"
