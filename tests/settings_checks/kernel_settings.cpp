// Compiled against a settings folder of this directory: the kernel's checks
// of its settings must refuse it by the setting's name.
#include "zolka.h"
