/*
 * Implements the byte-level I2C exchange for parts with 16-bit registers sent high byte first,
 * passing whole words to the subclass through read_word and write_word and logging registers that
 * the part lacks.
 */
#include "word_register_target.h"

#include "sim_log.h"

namespace sim {

bool WordRegisterTarget::start(bool read)
{
    expecting_pointer_ = !read;
    byte_index_ = 0;
    // The word is fetched once, when the read starts, and an absent register reads 0xFFFF.
    if (read && !read_word(pointer_, read_value_)) {
        log("%s 0x%02x: read of register 0x%02x, which the part does not have", part_name(), address_, pointer_);
        read_value_ = 0xFFFF;
    }
    return true;
}

bool WordRegisterTarget::write(uint8_t value)
{
    if (expecting_pointer_) {
        expecting_pointer_ = false;
        pointer_ = value;
        return true;
    }
    // Bytes after the pointer are paired. A lone byte before the next start is dropped, because
    // start resets the pairing.
    if (byte_index_ == 0) {
        high_byte_ = value;
        byte_index_ = 1;
        return true;
    }
    byte_index_ = 0;
    const uint16_t word = static_cast<uint16_t>((high_byte_ << 8) | value);
    if (!write_word(pointer_, word)) {
        log("%s 0x%02x: write of 0x%04x to register 0x%02x, which the part does not have", part_name(), address_,
            word, pointer_);
    }
    return true;
}

uint8_t WordRegisterTarget::read()
{
    const uint8_t value = byte_index_ == 0 ? static_cast<uint8_t>(read_value_ >> 8) : static_cast<uint8_t>(read_value_);
    // Alternates high and low bytes, so a long read repeats the same word.
    byte_index_ ^= 1;
    return value;
}

} // namespace sim
