// Reading a fuzz input as a stream of choices: each read takes the next bytes,
// and an input that has run out reads as zeros.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct FuzzInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
    // Fills `count` bytes from the input, zeros past its end.
    void bytes(uint8_t* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i) out[i] = byte();
    }
};

// A broken promise of the code under test: reported, and the run stops with
// the input that broke it.
#define FUZZ_CHECK(condition)                                                                           \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);                \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
