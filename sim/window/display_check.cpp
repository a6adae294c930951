// Says whether a board's window could open on the display the environment
// names (DISPLAY, WAYLAND_DISPLAY), opening none: exit status 0 when it
// could, 1 with the reason on one line when not. ./run.sh asks before it
// starts windows, so a display that is set but cannot be opened leads to the
// headless demonstration rather than to boards running on with no window.
#include <dlfcn.h>

#include <cstdio>

#include "window_module.h"

int main()
{
    void* module = dlopen(ZOLKA_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load the window module: %s\n", dlerror());
        return 1;
    }
    const auto usable = reinterpret_cast<ZolkaDisplayUsable>(dlsym(module, "zolka_display_usable"));
    char message[512] = {};
    if (usable == nullptr || !usable(message, sizeof message)) {
        std::fprintf(stderr, "%s\n", usable == nullptr ? "the window module cannot check the display" : message);
        return 1;
    }
    return 0;
}
