// Joystick: x on P6.0 (converter input A15), y on P6.1 (A14). The converter
// runs one sequence of memories 0 and 1 per trigger, sampling for four clocks
// of SMCLK, so a reading takes a few microseconds.
#include "Joystick.h"

#include "driverlib.h"
#include "msp432_registers.h"

void (*ButtonFunction)(void) = nullptr;

namespace {
// Pulse sample mode, sequence of channels, SMCLK, multiple sample and conversion, converter on.
constexpr uint32_t kControl0 = 0x04220090u;
// 14-bit results, the sequence starts at conversion memory 0.
constexpr uint32_t kControl1 = 0x01000030u;
constexpr uint32_t kMemory0InputA15 = 0x0Fu;
constexpr uint32_t kMemory1InputA14EndOfSequence = 0x8Eu;
constexpr int32_t kCentre = 0x1FFF;
constexpr uint8_t kAxisPins = 0x03;    // P6.0 and P6.1
constexpr uint8_t kPushButton = 0x08;  // P4.3
constexpr uint8_t kPushButtonPriorityByte = 6;
} // namespace

void Joystick_Init_Without_Interrupt(void)
{
    // Both axis pins in their analogue (tertiary) function, as inputs.
    P6SEL0 |= kAxisPins;
    P6SEL1 |= kAxisPins;
    P6DIR &= static_cast<uint8_t>(~kAxisPins);
    ADC14_CTL0 = kControl0;
    ADC14_CTL1 = kControl1;
    ADC14_MCTL(0) |= kMemory0InputA15;
    ADC14_MCTL(1) |= kMemory1InputA14EndOfSequence;
}

void GetJoystickCoordinates(int16_t* x_coord, int16_t* y_coord)
{
    ADC14_CTL0 |= ADC14_CTL0_ENC | ADC14_CTL0_SC;
    while (ADC14_CTL0 & ADC14_CTL0_BUSY) {
    }
    *x_coord = static_cast<int16_t>(static_cast<int32_t>(ADC14_MEM(0)) - kCentre);
    *y_coord = static_cast<int16_t>(static_cast<int32_t>(ADC14_MEM(1)) - kCentre);
}

void Joystick_Push_Button_Init_With_Interrupt(void (*UserButtonFunction)(void))
{
    P4DIR &= static_cast<uint8_t>(~kPushButton);
    P4IFG &= static_cast<uint8_t>(~kPushButton);
    P4IE |= kPushButton;
    P4IES |= kPushButton;  // high to low: the button pulls the line down
    P4REN |= kPushButton;
    P4OUT |= kPushButton;  // the resistor pulls up
    __NVIC_EnableIRQ(PORT4_IRQn);
    Interrupt_setPriority(INT_PORT4, kPushButtonPriorityByte);
    ButtonFunction = UserButtonFunction;
}

void Disable_Joystick_Interrupt(void)
{
    P4IFG &= static_cast<uint8_t>(~kPushButton);
    P4IE &= static_cast<uint8_t>(~kPushButton);
}
