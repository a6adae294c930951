// A kernel settings header that forgets its kernel.
#pragma once
#include "zolka_rules.h"
