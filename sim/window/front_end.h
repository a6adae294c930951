// The program's window: loads the window module (only now, so headless runs
// need no SDL), runs the board paced to the wall clock and, every frame, shows
// the LCD and the LEDs and turns the mouse and keys into board inputs.
#pragma once
#include <cstdint>
#include <string>

namespace sim {

struct WindowOptions {
    uint32_t scale = 2;
    uint64_t run_ms = 0;               // stop after this much board time; 0: until closed
    std::string capture_path;          // PNG of the window's last frame, if set
};

// Runs the board in a window until it is closed, main returns or the time is
// up. Returns false (and logs why) when no window can be opened.
bool run_with_window(const WindowOptions& options);

} // namespace sim
