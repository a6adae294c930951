// Two-axis joystick on the 14-bit converter, and its push button (P4.3).
#pragma once
#include <cstdint>

extern "C" {
// Callback stored by Joystick_Push_Button_Init_With_Interrupt; null until then.
extern void (*ButtonFunction)(void);

// Programs the axis pins and a two-channel conversion sequence (x on A15,
// y on A14); starts no conversion. Called from: bring-up.
void Joystick_Init_Without_Interrupt(void);
// Converts both axes once and stores them centred on 0 (-8191..+8192): a push
// towards the screen's left edge gives positive x, towards its bottom edge
// positive y. Called from: one thread or one periodic event of a program.
void GetJoystickCoordinates(int16_t* x_coord, int16_t* y_coord);
// Arms the push button's falling-edge interrupt on port 4 and keeps the callback.
void Joystick_Push_Button_Init_With_Interrupt(void (*UserButtonFunction)(void));
// Clears the push button's pending flag and disables its interrupt.
void Disable_Joystick_Interrupt(void);
}
