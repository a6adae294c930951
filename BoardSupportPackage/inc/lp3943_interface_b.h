// LED interface B: each LP3943 chip drives one colour of the 16 RGB LEDs,
// numbered BLUE 0, GREEN 1, RED 2 here. A dimmable build can also put LEDs on
// a PWM rate; the others switch them on and off, each in its own way on the
// bus (the board settings' led_writes). No lock is taken: callers hold their LED
// semaphore around every call.
#pragma once
#include <cstdint>

enum unit_desig : uint8_t { BLUE = 0, GREEN = 1, RED = 2 };

extern "C" {
// Off and on masks, by the names some programs use.
extern uint16_t ALL_OFF;
extern uint16_t ALL_ON;

// LED bus up, then every output of the three chips off. Called from: bring-up.
void init_RGBLEDS(void);
// Bit i of LED_DATA: LED i of the unit's colour on (Mode 0) or at rate PWM0
// (PWM_AB 0) or PWM1 (otherwise) when Mode is not 0, which only a dimmable
// build honours; clear bits off. How a unit outside 0..2 is treated depends
// on the build.
void LP3943_LedModeSet(uint32_t unit, uint16_t LED_DATA, int PWM_AB = 0, int Mode = 0);
// PWM0 (PWM_AB 0) or PWM1 duty of a unit, from the low byte of PWM_DATA.
void LP3943_ColorSet(uint32_t unit, int PWM_AB, uint32_t PWM_DATA);
// The dimmable build's bus routines: one register; the four selectors as on/off; the
// four selectors at a PWM rate.
void I2Cwrite(uint32_t address, uint32_t reg, uint16_t value);
void LEDI2Cwrite(uint32_t address, uint32_t first_register, uint16_t mask);
void PWMI2Cwrite(uint32_t address, int PWM_AB, uint16_t mask);
// Two empty counts to 2500.
void DelayRGB(void);
}

// The set-up, by the name some programs use.
inline void init_RGBLeds(void) { init_RGBLEDS(); }
