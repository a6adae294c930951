/*
 * Models the inertial sensor's 128 byte registers, its command register, the FIFO and the manual
 * path to the magnetometer's own register bank in mag_. Each read start runs latch_data, which
 * refreshes the data, sensor time, status, temperature and power status registers from the board's
 * readings at that moment. Through fill_fifo, it also appends every FIFO frame whose period has
 * passed. Commands set the accelerometer and gyroscope modes along with the time each becomes
 * ready, and until then their data reads 0. Writes to MAG_IF_3 store into mag_, and writes to
 * MAG_IF_2 copy a burst from mag_ into the magnetometer data registers.
 */
#include "bmi160.h"

#include <algorithm>
#include <cmath>

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {

namespace {
constexpr uint8_t kPmuStatus = 0x03, kDataMag = 0x04, kDataGyro = 0x0C, kDataAccel = 0x12, kSensorTime = 0x18,
                  kStatus = 0x1B, kTemperature = 0x20, kFifoLength = 0x22, kFifoData = 0x24, kAccConf = 0x40,
                  kAccRange = 0x41, kGyrRange = 0x43, kFifoConfig1 = 0x47, kMagIf1 = 0x4C, kMagIf2 = 0x4D,
                  kMagIf3 = 0x4E, kMagIf4 = 0x4F, kCommand = 0x7E;
constexpr uint32_t kFifoSize = 1024;
constexpr uint64_t kAccelStartNs = 3800000, kGyroStartNs = 80000000;

struct ResetValue {
    uint8_t reg, value;
};
// Registers that are not listed here read 0 after a reset.
constexpr ResetValue kResetValues[] = {{0x00, 0xD1}, {0x40, 0x28}, {0x41, 0x03}, {0x42, 0x28}, {0x43, 0x00},
                                       {0x44, 0x0B}, {0x45, 0x88}, {0x47, 0x10}, {0x4B, 0x20}, {0x4C, 0x80},
                                       {0x55, 0x00}, {0x5A, 0x07}, {0x5B, 0x30}, {0x5C, 0x81}, {0x5D, 0xDB},
                                       {0x5E, 0xC0}, {0x5F, 0x00}, {0x60, 0x14}, {0x61, 0x14}, {0x62, 0x24},
                                       {0x63, 0x04}, {0x64, 0x0A}, {0x65, 0x18}, {0x66, 0x48}, {0x67, 0x08},
                                       {0x68, 0x11}, {0x7A, 0x15}, {0x7B, 0x03}};

// Registers the part has: data and status 0x00, 0x02..0x24; configuration 0x40..0x47, 0x4B..0x6D, 0x70..0x7B; command 0x7E.
bool exists(uint8_t reg)
{
    return reg == 0x00 || (reg >= 0x02 && reg <= 0x24) || (reg >= 0x40 && reg <= 0x47) || (reg >= 0x4B && reg <= 0x6D) ||
           (reg >= 0x70 && reg <= 0x7B) || reg == kCommand;
}

void put16(std::array<uint8_t, 128>& r, uint8_t at, int16_t v)
{
    r[at] = static_cast<uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// A reading past what the 16-bit register holds reads as its end: clamped
// before rounding, as rounding a value past a long's range is undefined.
int16_t to_count(double counts) { return static_cast<int16_t>(std::lround(std::clamp(counts, -32768.0, 32767.0))); }

} // namespace

void Bmi160::reset()
{
    regs_.fill(0);
    for (const ResetValue& r : kResetValues) regs_[r.reg] = r.value;
    mag_.fill(0);
    reset_transfer();
    // Both sensors are suspended after a reset, so their data reads 0 until a command starts them.
    accel_mode_ = gyro_mode_ = 0;
    accel_ready_ns_ = gyro_ready_ns_ = 0;
    fifo_.clear();
    // The reset FIFO_CONFIG_1 of 0x10 enables no sensor, so the next fill_fifo only moves this to
    // one period ahead.
    fifo_next_frame_ns_ = 0;
}

bool Bmi160::accel_running() const { return accel_mode_ != 0 && cpu_now_ns() >= accel_ready_ns_; }
bool Bmi160::gyro_running() const { return gyro_mode_ != 0 && cpu_now_ns() >= gyro_ready_ns_; }

int16_t Bmi160::accel_count(double g) const
{
    // Codes 0x05, 0x08 and 0x0C halve the counts per g step by step; any other code, including the
    // reset 0x03, gives 16384. For example, 0.5 g at code 0x08 reads 2048.
    double per_g = 16384;
    switch (regs_[kAccRange] & 0x0F) {
    case 0x05: per_g = 8192; break;
    case 0x08: per_g = 4096; break;
    case 0x0C: per_g = 2048; break;
    default: break;
    }
    return to_count(g * per_g);
}

int16_t Bmi160::gyro_count(double dps) const
{
    // 16.4 counts per deg/s at code 0, doubling with each code up to 4; 100 deg/s at code 0 reads
    // 1640.
    const double per_dps = 16.4 * double(1u << std::min(regs_[kGyrRange] & 0x07, 4));
    return to_count(dps * per_dps);
}

// The data registers as of a read that starts now (the part shadows them for
// the length of a burst read).
void Bmi160::latch_data()
{
    const bool a = accel_running(), g = gyro_running();
    for (int i = 0; i < 3; ++i) {
        put16(regs_, static_cast<uint8_t>(kDataGyro + 2 * i), g ? gyro_count(gyro_[i]) : 0);
        put16(regs_, static_cast<uint8_t>(kDataAccel + 2 * i), a ? accel_count(accel_[i]) : 0);
    }
    if ((regs_[kMagIf1] & 0x80) == 0) {
        // In manual mode these registers keep the burst that the last MAG_IF_2 write copied.
        for (int i = 0; i < 8; ++i) regs_[kDataMag + i] = 0;   // a field of 0
    }
    // One count per 39.0625 us: 1 ms gives 10^7 / 390625, truncated to 25. Only the low 24 bits
    // are stored.
    const auto time = static_cast<uint32_t>(cpu_now_ns() * 10 / 390625);   // 39.0625 us a count
    regs_[kSensorTime] = static_cast<uint8_t>(time);
    regs_[kSensorTime + 1] = static_cast<uint8_t>(time >> 8);
    regs_[kSensorTime + 2] = static_cast<uint8_t>(time >> 16);
    // Bit 4 is always set, while bits 7 and 6 follow the running accelerometer and gyroscope.
    regs_[kStatus] = static_cast<uint8_t>(0x10 | (a ? 0x80 : 0) | (g ? 0x40 : 0));
    // 25 degC reads (25 - 23) * 512 = 1024.
    put16(regs_, kTemperature, to_count((temperature_c_ - 23.0) * 512.0));
    // The accelerometer mode shows even while it is starting, but the gyroscope mode shows only
    // once the gyroscope runs. Bits 1..0 keep the magnetometer interface mode.
    regs_[kPmuStatus] = static_cast<uint8_t>((accel_mode_ << 4) | ((gyro_running() ? gyro_mode_ : 0) << 2) |
                                             (regs_[kPmuStatus] & 0x03));
    // The FIFO is filled before its length is stored, so the length counts the frames due by now.
    fill_fifo();
    put16(regs_, kFifoLength, static_cast<int16_t>(fifo_.size()));
}

uint64_t Bmi160::fifo_period_ns() const
{
    // The output rate code is clamped to 1..12; code 8 gives 10 ms, code 6 gives 40 ms, and code
    // 12 gives 625 us.
    const uint32_t rate = std::clamp(regs_[kAccConf] & 0x0F, 1, 12);
    // 100 / 2^(8 - rate) Hz.
    return rate <= 8 ? 10000000ull << (8 - rate) : 10000000ull >> (rate - 8);
}

// Frames due since the last look, each with the sensors enabled in the FIFO.
void Bmi160::fill_fifo()
{
    const uint8_t config = regs_[kFifoConfig1];
    const bool mag = config & 0x20, acc = config & 0x40, gyr = config & 0x80, header = config & 0x10;
    const uint64_t now = cpu_now_ns();
    // With no frames to build, the next frame time moves forward so that enabling the FIFO later
    // does not produce a backlog.
    if (!(mag || acc || gyr) || !header) {
        fifo_next_frame_ns_ = now + fifo_period_ns();
        return;
    }
    // One header byte plus 8, 6 and 6 bytes for each sensor; gyroscope and accelerometer together
    // make 13 bytes.
    const uint32_t frame_size = 1 + (mag ? 8 : 0) + (gyr ? 6 : 0) + (acc ? 6 : 0);
    while (fifo_next_frame_ns_ <= now) {
        fifo_next_frame_ns_ += fifo_period_ns();
        // With bit 0 set the new frame is dropped; otherwise frame_size bytes are removed from the
        // front to make room.
        if (fifo_.size() + frame_size > kFifoSize) {
            if (config & 0x01) continue;   // stop on full: the new frame is dropped
            for (uint32_t i = 0; i < frame_size && !fifo_.empty(); ++i) fifo_.pop_front();
        }
        fifo_.push_back(static_cast<uint8_t>(0x80 | (mag ? 0x10 : 0) | (gyr ? 0x08 : 0) | (acc ? 0x04 : 0)));
        if (mag) for (int i = 0; i < 8; ++i) fifo_.push_back(0);
        // In each frame the gyroscope comes before the accelerometer, each axis least significant
        // byte first.
        for (int sensor = 0; sensor < 2; ++sensor) {
            if (sensor == 0 ? !gyr : !acc) continue;
            for (int i = 0; i < 3; ++i) {
                // Every frame added in one catch-up uses the current readings.
                const int16_t v = sensor == 0 ? (gyro_running() ? gyro_count(gyro_[i]) : 0)
                                              : (accel_running() ? accel_count(accel_[i]) : 0);
                fifo_.push_back(static_cast<uint8_t>(v & 0xFF));
                fifo_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            }
        }
    }
}

// Past the last frame the FIFO gives 0x80: "empty".
uint8_t Bmi160::fifo_byte()
{
    if (!fifo_.empty()) {
        const uint8_t b = fifo_.front();
        fifo_.pop_front();
        return b;
    }
    return 0x80;
}

bool Bmi160::started(bool read)
{
    if (read) latch_data();
    return true;
}

void Bmi160::command(uint8_t code)
{
    const uint64_t now = cpu_now_ns();
    switch (code) {
    case 0x10: accel_mode_ = 0; break;
    // Low power restarts the accelerometer with the same 3.8 ms delay.
    case 0x11: accel_mode_ = 1; accel_ready_ns_ = now + kAccelStartNs; break;
    case 0x12: accel_mode_ = 2; accel_ready_ns_ = now + kAccelStartNs; break;
    case 0x14: gyro_mode_ = 0; break;
    case 0x15: gyro_mode_ = 1; gyro_ready_ns_ = now + kGyroStartNs; break;
    case 0x17: gyro_mode_ = 3; gyro_ready_ns_ = now + kGyroStartNs; break;
    // Power status bits 1..0 hold the magnetometer interface mode, which stays until the next
    // interface command.
    case 0x18: regs_[kPmuStatus] = static_cast<uint8_t>(regs_[kPmuStatus] & ~0x03); break;
    case 0x19: regs_[kPmuStatus] = static_cast<uint8_t>((regs_[kPmuStatus] & ~0x03) | 0x01); break;
    case 0xB0: fifo_.clear(); break;
    case 0xB6: reset(); break;
    default: log("BMI160: command 0x%02x, which the model does not carry out", code); break;
    }
}

void Bmi160::write_register(uint8_t reg, uint8_t value)
{
    // Registers below 0x40 hold data or status and are read only.
    if (!exists(reg) || reg < 0x40) {
        log("BMI160: write of 0x%02x to register 0x%02x, which is %s", value, reg,
            exists(reg) ? "read only" : "not the part's");
        return;
    }
    if (reg == kCommand) {
        command(value);
        return;
    }
    // Frames that fell due before the change are built in the old layout.
    if (reg == kFifoConfig1) fill_fifo();   // frames so far in the old layout
    regs_[reg] = value;
    const bool manual = regs_[kMagIf1] & 0x80;
    if (manual && reg == kMagIf3) {
        // Stores MAG_IF_4's value at the magnetometer register named by the low 7 bits.
        mag_[value & 0x7F] = regs_[kMagIf4];
    } else if (manual && reg == kMagIf2) {
        // The burst length comes from MAG_IF_1 bits 1..0 (1, 2, 6 or 8 bytes), and the
        // magnetometer address wraps within 7 bits.
        static constexpr uint8_t kBurst[4] = {1, 2, 6, 8};
        const uint8_t from = value & 0x7F;
        for (uint8_t i = 0; i < kBurst[regs_[kMagIf1] & 0x03]; ++i) {
            const uint8_t at = static_cast<uint8_t>((from + i) & 0x7F);
            // The magnetometer's id answers once it is powered (its register 0x4B, bit 0).
            regs_[kDataMag + i] = at == 0x40 ? ((mag_[0x4B] & 0x01) ? 0x32 : 0x00) : mag_[at];
        }
    }
}

// The number advances after every byte, but stays at the FIFO's data register.
uint8_t Bmi160::next_register(uint8_t reg) const
{
    // The register number wraps within 0x00..0x7F.
    return reg == kFifoData ? reg : static_cast<uint8_t>((reg + 1) & 0x7F);
}

uint8_t Bmi160::read_register(uint8_t reg)
{
    // Each read of the FIFO data register removes one byte.
    if (reg == kFifoData) return fifo_byte();
    if (!exists(reg)) log("BMI160: read of register 0x%02x, which is not the part's", reg);
    return reg == kCommand ? 0 : regs_[reg];
}

} // namespace sim
