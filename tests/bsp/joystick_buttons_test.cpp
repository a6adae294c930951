// Joystick readings from the model's deflections, and button edges raising
// the port interrupts only while enabled.
#include <gtest/gtest.h>

#include <vector>

#include "bsp_test_board.h"
#include "cpu_core.h"
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

// The test sets read_requested and the firmware loop clears it once served; volatile makes the
// loop see the change.
volatile bool read_requested = false;
int16_t joystick_x = 0, joystick_y = 0;

// Runs as the firmware body after bring-up and never returns, so reads happen on the board's own
// time.
void serve_joystick_reads()
{
    for (;;) {
        if (volatile_read(read_requested)) {
            GetJoystickCoordinates(&joystick_x, &joystick_y);
            read_requested = false;
        }
    }
}

// Sets the deflection, asks for a read and runs 1 ms; the EXPECT_FALSE checks the firmware served
// the request within that millisecond.
std::pair<int, int> read_joystick(double x, double y)
{
    sim::io::set_joystick(x, y);
    read_requested = true;
    sim::run_for_ms(1);
    EXPECT_FALSE(read_requested);
    return {joystick_x, joystick_y};
}

// Port interrupts seen by the handlers, as "P4.4", in order.
std::vector<std::string> interrupts;
int push_button_callbacks = 0;
volatile bool enable_requested = false;

void count_push_button() { ++push_button_callbacks; }

// A port vector is 2 * (pin + 1), and 0 means none pending: vector 8 gives 8 / 2 - 1 = 3, logged
// as "P4.3".
void note_vector(int port, uint16_t vector)
{
    if (vector != 0) interrupts.push_back("P" + std::to_string(port) + "." + std::to_string(vector / 2 - 1));
}

} // namespace

extern "C" void PORT4_IRQHandler(void)
{
    // Re-reading P4IV until it reads 0 logs every pending pin of the port in one entry, highest
    // priority first.
    for (uint16_t v = P4IV; v != 0; v = P4IV) {
        note_vector(4, v);
        // 2 * (3 + 1) = 8 is P4.3, the joystick push; only it calls ButtonFunction, and only when
        // one is set, so Up on P4.4 logs without counting.
        if (v == 2 * (3 + 1) && ButtonFunction != nullptr) ButtonFunction();
    }
}

extern "C" void PORT5_IRQHandler(void)
{
    // Port 5 carries Down and Left; its vectors are only logged.
    for (uint16_t v = P5IV; v != 0; v = P5IV) note_vector(5, v);
}

TEST(Joystick, LeftAndDownArePositiveAndTheRangeIsMinus8191To8192)
{
    bsp_test::boot(&serve_joystick_reads);
    sim::run_for_ms(5);
    struct Case {
        double x, y;
        int expected_x, expected_y;
    };
    // The x axis is inverted and the range is lopsided: -1 (left) reads 8192, +1 reads -8191, and
    // -0.5 reads 4096.
    const Case cases[] = {
        {0, 0, 0, 0},           // at rest: near 0, not 8192
        {-1, 0, 8192, 0},       // full left
        {1, 0, -8191, 0},       // full right
        {0, 1, 0, 8192},        // full down
        {0, -1, 0, -8191},      // full up
        {-0.5, 0.5, 4096, 4096},
        {0.25, -0.25, -2048, -2048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_joystick(c.x, c.y), std::make_pair(c.expected_x, c.expected_y)) << c.x << ", " << c.y;
    }
}

TEST(Buttons, EdgesRaiseThePortInterruptOnlyWhileEnabled)
{
    using sim::io::Button;
    bsp_test::boot([] {
        Joystick_Push_Button_Init_With_Interrupt(&count_push_button);
        // Pull-ups with high-to-low edges mean a press, pulling the pin low, sets a flag and a
        // release does not.
        const uint32_t pins[][2] = {{GPIO_PORT_P4, GPIO_PIN4 | GPIO_PIN5}, {GPIO_PORT_P5, GPIO_PIN4 | GPIO_PIN5}};
        for (const auto& p : pins) {
            GPIO_setAsInputPinWithPullUpResistor(p[0], p[1]);
            GPIO_interruptEdgeSelect(p[0], p[1], GPIO_HIGH_TO_LOW_TRANSITION);
            GPIO_clearInterruptFlag(p[0], p[1]);
            GPIO_enableInterrupt(p[0], p[1]);
        }
        Interrupt_enableInterrupt(INT_PORT5);
        // The loop keeps the firmware alive so the port handlers can run on each edge.
        for (;;) {
        }
    });
    sim::run_for_ms(5);
    struct Step {
        Button button;
        bool pressed;
        std::vector<std::string> expected;   // interrupts taken by this step
    };
    const Step steps[] = {
        {Button::Up, true, {"P4.4"}},     // falling edge
        {Button::Up, false, {}},          // rising edge: not selected
        {Button::Right, true, {"P4.5"}},
        {Button::Down, true, {"P5.4"}},
        {Button::Left, true, {"P5.5"}},
        {Button::JoystickPush, true, {"P4.3"}},
        {Button::JoystickPush, false, {}},
    };
    // Each step clears the log, changes one button and runs 1 ms, so the log holds only that
    // step's interrupts.
    for (const Step& s : steps) {
        interrupts.clear();
        sim::io::set_button(s.button, s.pressed);
        sim::run_for_ms(1);
        EXPECT_EQ(interrupts, s.expected) << "button " << static_cast<int>(s.button) << (s.pressed ? " pressed" : " released");
    }
    // Only the JoystickPush press reaches the callback; the other presses go through handlers that
    // do not call it.
    EXPECT_EQ(push_button_callbacks, 1);
}

TEST(Buttons, AFlagRaisedWhileDisabledInterruptsOnceEnabled)
{
    bsp_test::boot([] {
        Joystick_Push_Button_Init_With_Interrupt(&count_push_button);
        // With the joystick interrupt disabled, the firmware waits for enable_requested before
        // re-enabling P4.3.
        Disable_Joystick_Interrupt();
        while (!volatile_read(enable_requested)) {
        }
        GPIO_enableInterrupt(GPIO_PORT_P4, GPIO_PIN3);
        for (;;) {
        }
    });
    sim::run_for_ms(5);
    // Pressed while disabled: the edge must set the flag but raise no interrupt.
    sim::io::press(sim::io::Button::JoystickPush);
    sim::run_for_ms(1);
    EXPECT_TRUE(interrupts.empty());
    EXPECT_EQ(sim::board().dio.reg(4, sim::DigitalIo::IFG) & 0x08, 0x08);   // the edge is latched
    enable_requested = true;
    sim::run_for_ms(1);
    // Enabling P4.3 alone delivers the latched edge: one interrupt and one callback.
    EXPECT_EQ(interrupts, std::vector<std::string>{"P4.3"});
    EXPECT_EQ(push_button_callbacks, 1);
}
