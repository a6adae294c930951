// A number's decimal text, as "%d" or "%u" would print it, without the C
// library's formatted printing: on the chip its buffers and frames take about
// 550 bytes of the calling thread's stack, most of a 1 KB thread stack.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes value into text, cut to size - 1 characters and always ended with a
// NUL when size is not 0, as snprintf cuts; returns the length of the whole
// text, as snprintf does.
inline size_t DecimalText(char* text, size_t size, int32_t value)
{
    char reversed[11];
    size_t digits = 0;
    // Through the unsigned magnitude, so the most negative value has one.
    uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[digits++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const size_t length = digits + (value < 0 ? 1 : 0);
    if (size == 0) return length;
    size_t at = 0;
    if (value < 0 && at + 1 < size) text[at++] = '-';
    while (digits != 0 && at + 1 < size) text[at++] = reversed[--digits];
    text[at] = '\0';
    return length;
}

// Writes prefix and then value's decimal text, cut as DecimalText cuts.
inline size_t PrefixedDecimalText(char* text, size_t size, const char* prefix, int32_t value)
{
    size_t at = 0;
    while (prefix[at] != '\0' && at + 1 < size) {
        text[at] = prefix[at];
        ++at;
    }
    size_t prefix_length = at;
    while (prefix[prefix_length] != '\0') ++prefix_length;
    if (prefix_length != at) {
        // The prefix alone fills the text.
        if (size != 0) text[at] = '\0';
        return prefix_length + DecimalText(nullptr, 0, value);
    }
    return at + DecimalText(text + at, size - at, value);
}
