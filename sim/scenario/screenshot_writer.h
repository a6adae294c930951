// Screenshots of a scenario written beside the run: the board hands the
// picture over and goes on. Encoding a PNG takes a few wall milliseconds
// (more on a busy core), which a paced board would otherwise fall behind the
// wall clock by, and its peers with it, as they keep step with it.
#pragma once
#include <string>
#include <vector>

#include "picture.h"

namespace sim::scenario {

// Writes the picture to `path` (a PNG) soon, on the writer's own thread.
void write_png_soon(const std::string& path, Picture picture);
// Waits until every picture handed over is written; returns those that could
// not be, each as "<path>: <why>". The writer's thread logs nothing: a log
// line carries the board's time, which only the board's thread can read.
std::vector<std::string> finish_writing();

} // namespace sim::scenario
