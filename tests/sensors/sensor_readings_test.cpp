// Each sensor's reading through its driver or API for conditions set on the
// simulated board, after the reference build's bring-up.
#include <gtest/gtest.h>

#include <string>

#include "bme280_support.h"
#include "bmi160_support.h"
#include "bsp_test_board.h"
#include "opt3001.h"
#include "tmp007.h"

namespace {

// The firmware serves one request at a time; the test sets the board's
// conditions between runs and then asks.
enum class Ask : int { Nothing, Light, Thermopile, Air, Motion, LightOff, Identities, Fifo };
volatile Ask asked = Ask::Nothing;

struct Readings {
    bool fresh = false;
    uint16_t light = 0xBEEF;
    uint16_t die = 0, object = 0;
    s8 status = -1;
    s32 uncompensated = 0;
    s32 centi_celsius = 0;
    s16 accel_x = 0, accel_y = 0, gyro_z = 0;
    bmi160_accel_t accel{};
    bool light_identity = false, thermopile_identity = false;
    std::string wire;
} got;

void serve()
{
    for (;;) {
        const Ask a = asked;
        if (a == Ask::Nothing) continue;
        sim::board().sensor_bus.clear_wire_text();
        switch (a) {
        case Ask::Light: got.fresh = sensorOpt3001Read(&got.light); break;
        case Ask::LightOff: sensorOpt3001Enable(false); break;
        case Ask::Thermopile: got.fresh = sensorTmp007Read(&got.die, &got.object); break;
        case Ask::Air:
            got.status = bme280_read_uncomp_temperature(&got.uncompensated);
            got.centi_celsius = bme280_compensate_temperature_int32(got.uncompensated);
            break;
        case Ask::Motion:
            got.status = static_cast<s8>(bmi160_read_accel_x(&got.accel_x) + bmi160_read_accel_y(&got.accel_y) +
                                         bmi160_read_gyro_z(&got.gyro_z) + bmi160_read_accel_xyz(&got.accel));
            break;
        case Ask::Identities:
            got.light_identity = sensorOpt3001Test();
            got.thermopile_identity = sensorTmp007Test();
            break;
        case Ask::Fifo: got.status = bmi160_read_fifo_header_data(1024); break;
        default: break;
        }
        got.wire = sim::board().sensor_bus.wire_text();
        asked = Ask::Nothing;
    }
}

void ask(Ask what)
{
    asked = what;
    for (int ms = 0; ms < 50 && asked != Ask::Nothing; ++ms) sim::run_for_ms(1);
    const Ask still = asked;
    ASSERT_TRUE(still == Ask::Nothing);
}

} // namespace

// Raw results for a light level: the smallest exponent whose 12-bit fraction
// holds lux / (0.01 * 2^exponent).
TEST(Opt3001, ReadsTheRawResultForTheLightAfterEachConversion)
{
    struct Case {
        double lux;
        uint16_t raw;
    };
    const Case cases[] = {{0.0, 0x0000}, {2.91, 0x0123}, {40.95, 0x0FFF}, {100.0, 0x29C4}, {1000.0, 0x5C35},
                          {83865.6, 0xBFFF}};
    bsp_test::boot(&serve);
    for (const Case& c : cases) {
        sim::io::set_light(c.lux);
        sim::run_for_ms(110);   // a 100 ms conversion ends meanwhile
        got.light = 0xBEEF;
        ask(Ask::Light);
        EXPECT_TRUE(got.fresh) << c.lux << " lux";
        EXPECT_EQ(got.light, c.raw) << c.lux << " lux";
        EXPECT_EQ(got.wire, "S47W 01 Sr47R C4 90 P S47W 00 Sr47R " + [&] {
            char bytes[8];
            std::snprintf(bytes, sizeof bytes, "%02X %02X", c.raw >> 8, c.raw & 0xFF);
            return std::string(bytes);
        }() + " P");
        // No new conversion yet: not ready, and the output is left alone.
        got.light = 0xBEEF;
        ask(Ask::Light);
        EXPECT_FALSE(got.fresh);
        EXPECT_EQ(got.light, 0xBEEF);
    }
}

TEST(Opt3001, SwitchingOffWritesTheShutdownConfiguration)
{
    bsp_test::boot(&serve);
    ask(Ask::LightOff);
    EXPECT_EQ(got.wire, "S47W 01 C0 10 P");
    EXPECT_EQ(sim::board().light.configuration() & 0x0600u, 0u);
}

// Die and object temperature as 14-bit counts of 1/32 degC, sign-extended.
TEST(Tmp007, ReadsBothTemperaturesAfterAConversionAndRepeatsThemUntilTheNext)
{
    struct Case {
        double die, object;
        uint16_t raw_die, raw_object;
        const char* wire;
    };
    const Case cases[] = {
        {25.0, 25.0, 0x0320, 0x0320, "S40W 04 Sr40R 40 00 P S40W 01 Sr40R 0C 80 P S40W 03 Sr40R 0C 80 P"},
        {-1.0 / 32, 100.0, 0xFFFF, 0x0C80, "S40W 04 Sr40R 40 00 P S40W 01 Sr40R FF FC P S40W 03 Sr40R 32 00 P"},
        {0.0, -40.0, 0x0000, 0xFB00, "S40W 04 Sr40R 40 00 P S40W 01 Sr40R 00 00 P S40W 03 Sr40R EC 00 P"},
    };
    bsp_test::boot(&serve);
    for (const Case& c : cases) {
        sim::io::set_thermopile(c.die, c.object);
        sim::run_for_ms(270);   // a 0.26 s conversion ends meanwhile
        ask(Ask::Thermopile);
        EXPECT_TRUE(got.fresh) << c.die << ", " << c.object;
        EXPECT_EQ(got.die, c.raw_die) << c.die;
        EXPECT_EQ(got.object, c.raw_object) << c.object;
        EXPECT_EQ(got.wire, c.wire);
        ask(Ask::Thermopile);
        EXPECT_FALSE(got.fresh);
        EXPECT_EQ(got.die, c.raw_die);
        EXPECT_EQ(got.object, c.raw_object);
        EXPECT_EQ(got.wire, "S40W 04 Sr40R 00 00 P");
    }
}

// The raw temperature, compensated with the part's own trimming values,
// gives the air temperature in 0.01 degC.
TEST(Bme280, CompensatedTemperatureIsTheAirTemperatureInHundredths)
{
    struct Case {
        double celsius;
        s32 centi_celsius;
    };
    const Case cases[] = {{21.5, 2150}, {-10.0, -1000}, {0.0, 0}, {25.08, 2508}, {39.99, 3999}};
    bsp_test::boot(&serve);
    for (const Case& c : cases) {
        sim::io::set_air_temperature(c.celsius);
        sim::run_for_ms(30);
        ask(Ask::Air);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.centi_celsius, c.centi_celsius) << c.celsius << " degC";
        EXPECT_EQ(got.wire.substr(0, 13), "S77W FA Sr77R") << got.wire;
    }
}

// Accelerometer counts for a tilt (16384 a g) and the gyroscope's z count
// for a rotation rate (16.4 a deg/s).
TEST(Bmi160, AxesFollowTheTiltAndTheRotationRate)
{
    struct Case {
        double x_deg, y_deg, z_dps;
        s16 x, y, z, gyro_z;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 16384, 0},
        {30, 0, 100, 8192, 0, 14189, 1640},
        {0, -45, -250, 0, -11585, 11585, -4100},
        {90, 0, 0, 16384, 0, 0, 0},
        {-30, 30, 1999, -8192, 7094, 12288, 32767},
    };
    bsp_test::boot(&serve);
    sim::run_for_ms(80);   // the gyroscope's start-up
    for (const Case& c : cases) {
        sim::io::set_tilt(c.x_deg, c.y_deg);
        sim::io::set_rotation(0, 0, c.z_dps);
        ask(Ask::Motion);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.accel_x, c.x) << c.x_deg << ", " << c.y_deg;
        EXPECT_EQ(got.accel_y, c.y) << c.x_deg << ", " << c.y_deg;
        EXPECT_EQ(got.accel.x, c.x);
        EXPECT_EQ(got.accel.y, c.y);
        EXPECT_EQ(got.accel.z, c.z) << c.x_deg << ", " << c.y_deg;
        EXPECT_EQ(got.gyro_z, c.gyro_z) << c.z_dps << " deg/s";
    }
    EXPECT_EQ(got.wire.substr(0, 35), "S69W 12 Sr69R 00 E0 P S69W 14 Sr69R");
}

// A reading far past what a part can report (1e20 of anything) reads as the
// end of its range on its own side, as a reading just past that end does.
TEST(Sensors, ReadingsFarPastTheirRangeReadAsItsEnd)
{
    struct Case {
        const char* what;
        void (*set)(double);
        Ask ask;
        int32_t (*read)();
        uint32_t conversion_ms;
    };
    const Case cases[] = {
        {"light", [](double v) { sim::io::set_light(v); }, Ask::Light, [] { return int32_t{got.light}; }, 110},
        {"object temperature", [](double v) { sim::io::set_thermopile(25, v); }, Ask::Thermopile,
         [] { return int32_t{static_cast<int16_t>(got.object)}; }, 270},
        {"air temperature", [](double v) { sim::io::set_air_temperature(v); }, Ask::Air,
         [] { return got.centi_celsius; }, 30},
        {"acceleration", [](double v) { sim::io::set_acceleration(v, 0, 1); }, Ask::Motion,
         [] { return int32_t{got.accel_x}; }, 0},
        {"rotation", [](double v) { sim::io::set_rotation(0, 0, v); }, Ask::Motion, [] { return int32_t{got.gyro_z}; }, 0},
    };
    bsp_test::boot(&serve);
    sim::run_for_ms(80);   // the gyroscope's start-up
    for (const Case& c : cases) {
        const auto reading = [&c](double value) {
            c.set(value);
            sim::run_for_ms(c.conversion_ms);
            ask(c.ask);
            return c.read();
        };
        for (const double side : {1.0, -1.0}) {
            const int32_t just_past = reading(side * 1e6);
            EXPECT_EQ(reading(side * 1e20), just_past) << c.what << " " << side * 1e20;
        }
    }
}

TEST(Opt3001AndTmp007, IdentityTestsPassAndLeaveTheThermopileOff)
{
    bsp_test::boot(&serve);
    ask(Ask::Identities);
    EXPECT_TRUE(got.light_identity);
    EXPECT_TRUE(got.thermopile_identity);
    EXPECT_EQ(sim::board().thermopile.configuration(), 0x0000u);
}

// The FIFO started by bring-up gains a frame of magnetometer, gyroscope and
// accelerometer every 10 ms; a read takes them all, each 21 bytes after its header.
TEST(Bmi160, FifoFramesCarryTheSamples)
{
    bsp_test::boot(&serve);
    sim::run_for_ms(100);
    sim::io::set_tilt(0, 30);
    sim::io::set_rotation(0, 0, 10);
    ask(Ask::Fifo);
    EXPECT_EQ(got.status, 0);
    const bmi160_fifo_summary_t& f = bmi160_fifo_summary;
    EXPECT_GE(f.accel_frames, 9);
    EXPECT_EQ(f.gyro_frames, f.accel_frames);
    EXPECT_EQ(f.mag_frames, f.accel_frames);
    EXPECT_EQ(f.bytes_read, f.accel_frames * 21);
    EXPECT_EQ(f.last_accel.y, 8192);
    EXPECT_EQ(f.last_gyro.z, 164);
    // The length (least significant byte first), then one burst of exactly that many bytes.
    char length[8];
    std::snprintf(length, sizeof length, "%02X %02X", f.bytes_read & 0xFF, f.bytes_read >> 8);
    EXPECT_EQ(got.wire.substr(0, 38), "S69W 22 Sr69R " + std::string(length) + " P S69W 24 Sr69R 9C");
    EXPECT_EQ(got.wire.size(), 36 + 3 * size_t{f.bytes_read} + 1u);
}
