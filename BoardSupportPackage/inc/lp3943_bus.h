// The LED bus: eUSCI_B2 as an I2C master at 400 kHz on P3.6/P3.7, with the
// three LP3943 LED drivers on it (blue 0x60, green 0x61, red 0x62). The
// bus is driven by polling its flags, without interrupts, and without a lock:
// callers hold their LED semaphore around every call.
//
// Every wait is bounded: it gives up when the addressed chip does not
// acknowledge, or after far more polls than any start, byte or stop takes at
// 400 kHz, so a missing chip cannot keep the caller (and its LED lock) for
// ever. A present chip sees exactly the transfers the drivers ask for.
#pragma once
#include <cstdint>

namespace led_bus {

constexpr uint8_t kBlueAddress = 0x60;
constexpr uint8_t kGreenAddress = 0x61;
constexpr uint8_t kRedAddress = 0x62;

// LP3943 registers: prescaler 0, PWM0 duty, PWM1 duty, LED selectors of LEDs
// 0-3 ... 12-15; bit 4 of a register number asks the chip to auto-increment.
constexpr uint8_t kPrescaler0 = 0x02;
constexpr uint8_t kPwm0 = 0x03;
constexpr uint8_t kPwm1 = 0x05;
constexpr uint8_t kSelector0 = 0x06;
constexpr uint8_t kAutoIncrement = 0x10;
// Two-bit selector codes.
constexpr uint8_t kCodeOff = 0x0, kCodeOn = 0x1, kCodePwm0 = 0x2, kCodePwm1 = 0x3;

// Master, I2C mode, clock SMCLK, transmitter; the modes the drivers write.
constexpr uint16_t kControlWordSmclk3 = 0x0FD0;
constexpr uint16_t kControlWordSmclk2 = 0x0F90;
constexpr uint16_t kControlWordNoSync = 0x0E90;  // synchronous mode reads back set regardless
constexpr uint16_t kDivisor400kHz = 30;          // 12 MHz / 30

// Holds the module in reset, writes the control word (whole, or one bit at a
// time) and the divisor, hands P3.6/P3.7 to the module and releases it.
void set_up(uint16_t control_word, bool bit_by_bit, uint16_t divisor);

// One step of a polled transfer each. A wait returns false when it gave up;
// the caller then calls give_up() and sends nothing more. A transfer may end
// by asking for its stop without waiting for it: the next transfer's address
// and start wait (bounded) until that stop is on the bus.
void set_address(uint8_t address);
void send_start();                 // start, or repeated start inside a transfer
bool wait_start_sent();            // the chip's address has gone out
bool wait_transmit_ready();        // the transmitter can take the next byte
void put_byte(uint8_t value);
void send_stop();
bool wait_stop_sent();
bool wait_stop_seen();
// Ends a failed transfer: a stop on the bus, the not-acknowledge flag cleared.
void give_up();

// Selector byte of four LEDs: bit j of nibble becomes `code` at bits 2j+1..2j.
constexpr uint8_t selector_byte(uint32_t nibble, uint8_t code)
{
    uint8_t value = 0;
    for (uint32_t j = 0; j < 4; ++j) {
        if (nibble & (1u << j)) value = static_cast<uint8_t>(value | (code << (2 * j)));
    }
    return value;
}

// Spins through `count` iterations that the compiler keeps.
void count_emptily(uint32_t count);

} // namespace led_bus
