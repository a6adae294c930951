// The program's window: loads the window module (only now, so headless runs
// need no SDL), runs the board paced to the wall clock and, every frame, shows
// the LCD and the LEDs and turns the mouse and keys into board inputs.
#pragma once
#include <cstdint>
#include <string>

#include "window_module.h"

namespace sim {

struct WindowOptions {
    uint32_t scale = 2;
    uint64_t run_ms = 0;               // stop after this much board time; 0: until closed
    std::string capture_path;          // PNG of the window's last frame, if set
    std::string board;                 // the board's name in the title, if it has one
    uint32_t place = 0;                // this window's place among the run's windows, side by side
    uint32_t places = 1;
};

// What the window says of the program: its name and its controls as the
// program names them. The build makes it from the program folder's run.txt;
// a program without one gets its executable's name and a legend of every key.
struct ProgramWindow {
    const char* program;
    const ZolkaLegendLine* legend;
    uint32_t legend_lines;
};
const ProgramWindow& program_window();

// Runs the board in a window until it is closed, main returns or the time is
// up. Returns false (and logs why) when no window can be opened.
bool run_with_window(const WindowOptions& options);

} // namespace sim
