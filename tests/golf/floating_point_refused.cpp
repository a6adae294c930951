// Compiled with the options of golf's sources, this must not compile: they
// refuse floating point, which golf's kernel does not save between threads.
#include <cstdint>

int32_t Scaled(int32_t value)
{
    const float scaled = static_cast<float>(value) * 1.5f;
    return static_cast<int32_t>(scaled);
}
