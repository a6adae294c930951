// Compiled against a settings folder of this directory: the board support's
// checks of its settings must refuse it by the setting's name.
#include "bsp_build.h"
