/*
 * Tracks the register pointer of an 8-bit register part. After a write start, the next byte is a
 * register number. Later bytes are written at the pointer, and reads and burst writes move the
 * pointer on through next_register.
 */
#include "byte_register_target.h"

namespace sim {

bool ByteRegisterTarget::start(bool read)
{
    expecting_pointer_ = !read;
    return started(read);
}

bool ByteRegisterTarget::write(uint8_t value)
{
    if (expecting_pointer_) {
        expecting_pointer_ = false;
        pointer_ = select_register(value);
        return true;
    }
    write_register(pointer_, value);
    if (sequence_ == WriteSequence::Pairs) {
        expecting_pointer_ = true;   // the next pair's register number
    } else {
        pointer_ = next_register(pointer_);
    }
    return true;
}

uint8_t ByteRegisterTarget::read()
{
    const uint8_t value = read_register(pointer_);
    pointer_ = next_register(pointer_);
    return value;
}

} // namespace sim
