// The reset controller: a request with the key restarts the board through
// the runner's restart handler; a request without the key, or with no
// request bit, changes nothing; a run that cannot restart stops; a board
// restarted by exec is not ended by the timer of its stall detector.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driverlib.h"
#include "harness.h"
#include "models/reset_controller.h"
#include "msp432_registers.h"
#include "stall_detector.h"

namespace {

std::vector<std::string> events;

void note(const char* what) { events.emplace_back(what); }

void reset_request_firmware()
{
    RSTCTL_RESET_REQ = 0x5A00u | RSTCTL_RESET_REQ_HARD;   // a wrong key
    note("wrong key written");
    RSTCTL_RESET_REQ = RSTCTL_RESET_REQ_KEY;              // the key, no request
    note("key alone written");
    ResetCtl_initiateHardReset();
    note("returned from the reset");
}

TEST(ResetController, OnlyAKeyedRequestRestarts)
{
    sim::set_restart_handler([] { note("restart"); });
    sim::power_on(&reset_request_firmware);
    sim::run_for_ms(1);
    const std::vector<std::string> expected = {"wrong key written", "key alone written", "restart"};
    EXPECT_EQ(events, expected);
}

TEST(ResetControllerDeathTest, ARunThatCannotRestartStops)
{
    EXPECT_EXIT(
        {
            sim::power_on([] { ResetCtl_initiateHardReset(); });
            sim::run_for_ms(1);
        },
        testing::ExitedWithCode(70), "requested a chip reset, and this run cannot restart the board");
}

// A board restarts itself by exec. Its stall detector's timer must end with
// the exec: a timer that lived on would signal the new program before it has
// a handler, and the signal's default action would end it without a word.
TEST(ResetController, AnExecAfterTheStallDetectorStartsIsNotEndedByItsTimer)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sim::start_stall_detector();
        execl("/bin/sleep", "sleep", "2.5", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exit status");
}

} // namespace
