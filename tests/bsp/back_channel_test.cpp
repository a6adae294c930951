// Back-channel reports: the exact line each sends, cut at 254 characters,
// and the time a report takes at 115200 baud.
#include <gtest/gtest.h>

#include <string>

#include "bsp_test_board.h"

namespace {

uint64_t report_ns = 0;

const unsigned char* text(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

void send_reports()
{
    BackChannelPrint(text("hello"), BackChannel_Info);
    BackChannelPrint(text("low battery"), BackChannel_Warning);
    BackChannelPrint(text("no sensor"), BackChannel_Error);
    BackChannelPrint(text("odd"), static_cast<BackChannelTextStyle_t>(7));
    BackChannelPrintIntVariable("speed", -42);
    BackChannelEventTrigger(200);
    BackChannelOpt3001PrintRaw(0xFFFF);
    BackupChannelTmp007PrintRaw(0x8000, 12);
    const bmi160_accel_t accel = {-1, 2, -32768};
    const bmi160_gyro_t gyro = {32767, 0, -5};
    const bmi160_mag_t mag = {7, -8, 9};
    BackupChannelBmi160PrintAccel(&accel);
    BackupChannelBmi160PrintGyro(&gyro);
    BackupChannelBmi160PrintMag(&mag);
    DelayMs(1);   // the last byte of the line before leaves the shift register
    const uint64_t start = sim::cpu_now_ns();
    BackChannelEventTrigger(1);   // 17 bytes
    report_ns = sim::cpu_now_ns() - start;
    DelayMs(1);
    std::string long_text(300, 'a');
    BackChannelPrint(text(long_text.c_str()), BackChannel_Info);
}

} // namespace

TEST(BackChannel, EachReportSendsItsLine)
{
    bsp_test::boot(&send_reports);
    sim::run_for_ms(200);
    ASSERT_TRUE(bsp_test::finished);
    const std::string expected_lines[] = {
        R"({ "info" : "hello" })",
        R"({ "warning" : "low battery" })",
        R"({ "error" : "no sensor" })",
        R"({ "info" : "odd" })",
        R"({ "variable" : { "name" : "speed", "value" : -42 } })",
        R"({ "event" : 200 })",
        R"({ "opt3001" : 65535 })",
        R"({ "tmp007" : { "ambient" : 32768, "object" : 12 } })",
        R"({ "bmi160_accel" : { "x" : -1, "y" : 2, "z" : -32768 } })",
        R"({ "bmi160_gyro" : { "x" : 32767, "y" : 0, "z" : -5 } })",
        R"({ "bmi160_mag" : { "x" : 7, "y" : -8, "z" : 9 } })",
        R"({ "event" : 1 })",
    };
    std::string expected;
    for (const std::string& line : expected_lines) expected += line + "\r\n";
    // A line longer than 254 characters loses its end, line ending included.
    expected += (R"({ "info" : ")" + std::string(300, 'a')).substr(0, 254);
    EXPECT_EQ(sim::io::back_channel_text(), expected);
}

TEST(BackChannel, AReportWaitsForTheLineAtOneFramePerByte)
{
    bsp_test::boot(&send_reports);
    sim::run_for_ms(200);
    ASSERT_TRUE(bsp_test::finished);
    // 10 bits a frame at 12 MHz / 104 (115385 baud) is 86.67 us. From an idle
    // port the first byte goes straight to the shift register and the second
    // to the buffer, so a 17-byte line returns when its last byte enters the
    // buffer: after 15 frames.
    const double frame_ns = 10 * 104 * 1e9 / 12e6;
    EXPECT_GE(report_ns, static_cast<uint64_t>(15 * frame_ns));
    EXPECT_LE(report_ns, static_cast<uint64_t>(15 * frame_ns + 20000));
}
