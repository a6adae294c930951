// Fusegrid's role screen on the simulated board: the up button makes the
// board the host, the down button the client, both held the host; the role's
// start thread is added and its name shown in its colour.
#include "../kernel/kernel_harness.h"
#include "AsciiLib.h"
#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "driverlib.h"
#include "fusegrid.h"
#include "LCD.h"
#include "screen_text.h"

#include <gtest/gtest.h>

namespace {

playerType role = None;
volatile bool chosen = false;

struct RoleCase {
    const char* what;   // the case's name in the test's name
    bool up, down;
    playerType role;
    const char* thread;
    const char* shown;
    uint16_t colour;
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.what; }

class RoleScreen : public testing::TestWithParam<RoleCase> {};

TEST_P(RoleScreen, ChoosesTheRoleAndAddsItsStartThread)
{
    // The lambda handed to boot_without_launch captures nothing, so the case is copied into a
    // static that the booted code can read.
    static RoleCase c;
    c = GetParam();
    kernel_test::boot_without_launch([] {
        GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P4, GPIO_PIN4);
        GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P5, GPIO_PIN4);
        LCD_Init(false);
        // The buttons are pressed before GetPlayerRole is called, so they are held from its start.
        sim::io::set_button(sim::io::Button::Up, c.up);
        sim::io::set_button(sim::io::Button::Down, c.down);
        role = GetPlayerRole();
        chosen = true;
    });
    // Runs the simulation one millisecond at a time, for at most 2000 ms, stopping as soon as the
    // booted code has set chosen.
    for (int ms = 0; ms < 2000 && !chosen; ++ms) sim::run_for_ms(1);
    ASSERT_TRUE(chosen) << c.what;
    EXPECT_EQ(role, c.role) << c.what;
    EXPECT_NE(kernel_test::thread_named(c.thread), nullptr) << c.what;
    // Exactly one thread is added: the chosen role's start thread.
    EXPECT_EQ(NumberOfThreads, 1u) << c.what;
    const sim::Picture picture = sim::board().display.picture();
    // The role's name alone on the screen, at (130, 100) in its colour.
    const std::vector<sim::ScreenText> expected = {{130, 100, c.colour, c.shown}};
    EXPECT_EQ(sim::read_screen_text(picture, AsciiLib), expected) << c.what;
    // (90, 135) lies among the prompt lines drawn at y 100 and 130, so black there shows they were
    // wiped.
    EXPECT_EQ(sim::board().display.pixel(90, 135), 0x0000) << "the role texts are cleared: " << c.what;
}

// With no button held, GetPlayerRole never returns: chosen stays false, no thread is added, and
// both prompts stay on screen in white.
TEST(RoleScreenUntouched, StaysAndAddsNoThread)
{
    kernel_test::boot_without_launch([] {
        GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P4, GPIO_PIN4);
        GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P5, GPIO_PIN4);
        LCD_Init(false);
        role = GetPlayerRole();
        chosen = true;
    });
    // Runs the full 3000 ms, with no early stop, since the test checks that nothing happens.
    for (int ms = 0; ms < 3000; ++ms) sim::run_for_ms(1);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(NumberOfThreads, 0u);
    const std::vector<sim::ScreenText> expected = {{90, 100, 0xFFFF, "Press up for Host"},
                                                   {90, 130, 0xFFFF, "Press down for Client"}};
    EXPECT_EQ(sim::read_screen_text(sim::board().display.picture(), AsciiLib), expected);
}

// BothHeld expects Host, so up wins when both are held; the name generator names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(Buttons, RoleScreen,
                         testing::Values(RoleCase{"Up", true, false, Host, "Host", "HOST", PLAYER_BLUE},
                                         RoleCase{"Down", false, true, Client, "Client", "CLIENT", PLAYER_RED},
                                         RoleCase{"BothHeld", true, true, Host, "Host", "HOST", PLAYER_BLUE}),
                         [](const testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.what); });

} // namespace
