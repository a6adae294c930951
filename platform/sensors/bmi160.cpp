// Our BMI160 API. Registers and fields from the part's datasheet; each call
// is a read, or a read-modify-write of one field, through the device's hooks.
#include "bmi160.h"

bmi160_fifo_summary_t bmi160_fifo_summary;

namespace {

// Register map.
constexpr u8 kChipId = 0x00;
constexpr u8 kDataMag = 0x04;      // x, y, z, hall resistance: LSB first
constexpr u8 kDataGyro = 0x0C;     // x, y, z: LSB first
constexpr u8 kDataAccel = 0x12;
constexpr u8 kFifoLength = 0x22;   // 11 bits, LSB first
constexpr u8 kFifoData = 0x24;
constexpr u8 kAccelConf = 0x40;    // rate 3..0, bandwidth 6..4
constexpr u8 kGyroConf = 0x42;     // rate 3..0, bandwidth 5..4
constexpr u8 kMagConf = 0x44;      // rate 3..0
constexpr u8 kFifoConfig0 = 0x46;  // watermark, in units of 4 bytes
constexpr u8 kFifoConfig1 = 0x47;  // gyro 7, accel 6, mag 5, header 4, time 1, stop on full 0
constexpr u8 kMagIf1 = 0x4C;       // manual 7, read burst 1..0
constexpr u8 kMagIf2 = 0x4D;       // magnetometer register to read
constexpr u8 kMagIf3 = 0x4E;       // magnetometer register to write
constexpr u8 kMagIf4 = 0x4F;       // byte to write
constexpr u8 kIntEn0 = 0x50;
constexpr u8 kIntEn2 = 0x52;
constexpr u8 kIntOutCtrl = 0x53;   // INT1: level 1, output 3; INT2: level 5, output 7
constexpr u8 kIntMap1 = 0x56;      // FIFO watermark: INT1 bit 6, INT2 bit 2
constexpr u8 kIfConf = 0x6B;       // interface mode 5..4
constexpr u8 kPmuTrigger = 0x6C;   // sleep trigger 2..0, wake trigger 4..3, sleep state 5, wake interrupt 6
constexpr u8 kCommand = 0x7E;

// The magnetometer behind the secondary interface and its registers.
constexpr u8 kMagPowerControl = 0x4B;
constexpr u8 kMagOpMode = 0x4C;
constexpr u8 kMagRepXy = 0x51;
constexpr u8 kMagRepZ = 0x52;
constexpr u8 kMagChipIdReg = 0x40;
constexpr u8 kMagData = 0x42;
constexpr u8 kMagForcedMode = 0x02;

bmi160_t* device = nullptr;
u8 fifo_buffer[1024];

s8 read(u8 reg, u8* data, u8 len) { return device->bus_read(device->dev_addr, reg, data, len); }

s8 write(u8 reg, u8 value) { return device->bus_write(device->dev_addr, reg, &value, 1); }

void delay(u32 ms)
{
    if (device->delay_msec != nullptr) device->delay_msec(ms);
}

// Writes `value` into bits [shift, shift + width) of a register, keeping the rest.
s8 set_field(u8 reg, u8 shift, u8 width, u8 value)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    const u8 mask = static_cast<u8>(((1u << width) - 1u) << shift);
    if ((static_cast<u32>(value) << shift) & ~static_cast<u32>(mask)) return BMI160_OUT_OF_RANGE;
    u8 current = 0;
    s8 status = read(reg, &current, 1);
    current = static_cast<u8>((current & ~mask) | (value << shift));
    return static_cast<s8>(status + write(reg, current));
}

s8 set_channel_bit(u8 reg, u8 channel, u8 bit_int1, u8 bit_int2, u8 enable)
{
    if (channel > 1) return BMI160_OUT_OF_RANGE;
    return set_field(reg, channel == 0 ? bit_int1 : bit_int2, 1, enable ? 1 : 0);
}

s8 read_axis(u8 reg, s16* value)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    u8 bytes[2] = {0, 0};
    const s8 status = read(reg, bytes, 2);
    *value = static_cast<s16>(bytes[0] | (bytes[1] << 8));
    return status;
}

s8 read_three_axes(u8 reg, s16* x, s16* y, s16* z)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    u8 bytes[6] = {};
    const s8 status = read(reg, bytes, 6);
    *x = static_cast<s16>(bytes[0] | (bytes[1] << 8));
    *y = static_cast<s16>(bytes[2] | (bytes[3] << 8));
    *z = static_cast<s16>(bytes[4] | (bytes[5] << 8));
    return status;
}

// Manual access to the magnetometer: a write, or a read of `count` bytes
// (the interface's burst setting) that lands in the magnetometer data registers.
s8 mag_write(u8 reg, u8 value)
{
    s8 status = write(kMagIf4, value);
    status = static_cast<s8>(status + write(kMagIf3, reg));
    delay(1);
    return status;
}

s8 mag_read(u8 reg, u8* value)
{
    s8 status = write(kMagIf2, reg);
    delay(1);
    return static_cast<s8>(status + read(kDataMag, value, 1));
}

s16 little_endian(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }

} // namespace

s8 bmi160_init(bmi160_t* bmi160)
{
    if (bmi160 == nullptr || bmi160->bus_read == nullptr || bmi160->bus_write == nullptr) return BMI160_NO_DEVICE;
    device = bmi160;
    device->mag_manual_enable = 0;
    return read(kChipId, &device->chip_id, 1);
}

s8 bmi160_read_reg(u8 reg_addr, u8* data, u8 len)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    return read(reg_addr, data, len);
}

s8 bmi160_write_reg(u8 reg_addr, u8* data, u8 len)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    return device->bus_write(device->dev_addr, reg_addr, data, len);
}

s8 bmi160_set_command_register(u8 command)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    return write(kCommand, command);
}

s8 bmi160_get_if_mode(u8* if_mode)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    u8 value = 0;
    const s8 status = read(kIfConf, &value, 1);
    *if_mode = static_cast<u8>((value >> 4) & 0x3u);
    return status;
}

s8 bmi160_set_if_mode(u8 if_mode) { return set_field(kIfConf, 4, 2, if_mode); }

s8 bmi160_set_bmm150_mag_and_secondary_if_power_mode(u8 power_mode)
{
    if (power_mode > 1) return BMI160_OUT_OF_RANGE;
    return bmi160_set_command_register(power_mode ? BMI160_CMD_MAG_IF_NORMAL : BMI160_CMD_MAG_IF_SUSPEND);
}

s8 bmi160_bmm150_mag_interface_init(void)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    s8 status = bmi160_set_command_register(BMI160_CMD_MAG_IF_NORMAL);
    delay(1);
    // Manual mode, 8-byte reads.
    status = static_cast<s8>(status + write(kMagIf1, 0x83));
    device->mag_manual_enable = 1;
    delay(1);
    status = static_cast<s8>(status + mag_write(kMagPowerControl, 0x01));
    delay(3);   // the magnetometer's start-up
    u8 id = 0;
    status = static_cast<s8>(status + mag_read(kMagChipIdReg, &id));
    // Regular preset: 9 repetitions on x and y, 15 on z; one forced
    // measurement now, and one per output period once autonomous.
    status = static_cast<s8>(status + mag_write(kMagRepXy, 0x04));
    status = static_cast<s8>(status + mag_write(kMagRepZ, 0x0E));
    status = static_cast<s8>(status + mag_write(kMagOpMode, kMagForcedMode));
    status = static_cast<s8>(status + write(kMagIf4, kMagForcedMode));
    status = static_cast<s8>(status + write(kMagIf3, kMagOpMode));
    status = static_cast<s8>(status + write(kMagIf2, kMagData));
    status = static_cast<s8>(status + set_field(kMagConf, 0, 4, 8));   // 100 Hz
    // Autonomous: manual mode off, the interface on the primary's side too.
    status = static_cast<s8>(status + write(kMagIf1, 0x03));
    device->mag_manual_enable = 0;
    delay(1);
    return static_cast<s8>(status + bmi160_set_if_mode(2));
}

// Nominal sensitivity, about 0.3 uT a count on every axis: x and y are 13-bit
// values in bits 15..3, z a 15-bit value in bits 15..1.
s8 bmi160_bmm150_mag_compensate_xyz(bmi160_mag_compensated_t* field)
{
    bmi160_mag_t raw{};
    const s8 status = bmi160_read_mag_xyz(&raw);
    field->x = (static_cast<s32>(raw.x) >> 3) * 24 / 5;
    field->y = (static_cast<s32>(raw.y) >> 3) * 24 / 5;
    field->z = (static_cast<s32>(raw.z) >> 1) * 24 / 5;
    return status;
}

s8 bmi160_set_accel_bw(u8 bw) { return set_field(kAccelConf, 4, 3, bw); }
s8 bmi160_set_gyro_bw(u8 bw) { return set_field(kGyroConf, 4, 2, bw); }

s8 bmi160_set_accel_rate(u8 rate)
{
    if (rate < 1 || rate > 12) return BMI160_OUT_OF_RANGE;
    return set_field(kAccelConf, 0, 4, rate);
}

s8 bmi160_set_gyro_rate(u8 rate)
{
    if (rate < 6 || rate > 13) return BMI160_OUT_OF_RANGE;
    return set_field(kGyroConf, 0, 4, rate);
}

s8 bmi160_read_accel_x(s16* x) { return read_axis(kDataAccel, x); }
s8 bmi160_read_accel_y(s16* y) { return read_axis(kDataAccel + 2, y); }
s8 bmi160_read_accel_z(s16* z) { return read_axis(kDataAccel + 4, z); }
s8 bmi160_read_gyro_x(s16* x) { return read_axis(kDataGyro, x); }
s8 bmi160_read_gyro_y(s16* y) { return read_axis(kDataGyro + 2, y); }
s8 bmi160_read_gyro_z(s16* z) { return read_axis(kDataGyro + 4, z); }
s8 bmi160_read_accel_xyz(bmi160_accel_t* a) { return read_three_axes(kDataAccel, &a->x, &a->y, &a->z); }
s8 bmi160_read_gyro_xyz(bmi160_gyro_t* g) { return read_three_axes(kDataGyro, &g->x, &g->y, &g->z); }
s8 bmi160_read_mag_xyz(bmi160_mag_t* m) { return read_three_axes(kDataMag, &m->x, &m->y, &m->z); }

s8 bmi160_set_fifo_header_enable(u8 enable) { return set_field(kFifoConfig1, 4, 1, enable); }
s8 bmi160_set_fifo_mag_enable(u8 enable) { return set_field(kFifoConfig1, 5, 1, enable); }
s8 bmi160_set_fifo_accel_enable(u8 enable) { return set_field(kFifoConfig1, 6, 1, enable); }
s8 bmi160_set_fifo_gyro_enable(u8 enable) { return set_field(kFifoConfig1, 7, 1, enable); }
s8 bmi160_set_fifo_time_enable(u8 enable) { return set_field(kFifoConfig1, 1, 1, enable); }
s8 bmi160_set_fifo_stop_on_full(u8 enable) { return set_field(kFifoConfig1, 0, 1, enable); }

s8 bmi160_set_fifo_wm(u8 watermark)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    return write(kFifoConfig0, watermark);
}

// Header-mode frames: a header byte, then its data. Regular frames (header
// 10xxxx00) carry the magnetometer (8 bytes), gyroscope and accelerometer
// (6 bytes each) as bits 4, 3 and 2 of the header say; control frames are a
// skip (0x40, one byte), the sensor time (0x44, three bytes) and an input
// configuration (0x48, one byte). 0x80 alone means the FIFO ran empty.
s8 bmi160_read_fifo_header_data(u16 user_length)
{
    if (device == nullptr) return BMI160_NO_DEVICE;
    bmi160_fifo_summary_t& summary = bmi160_fifo_summary;
    summary = bmi160_fifo_summary_t{};
    u8 length_bytes[2] = {0, 0};
    s8 status = read(kFifoLength, length_bytes, 2);
    u32 length = static_cast<u32>(length_bytes[0] | ((length_bytes[1] & 0x07u) << 8));
    if (length > user_length) length = user_length;
    if (length > sizeof fifo_buffer) length = sizeof fifo_buffer;
    if (length == 0) return status;
    status = static_cast<s8>(status + device->burst_read(device->dev_addr, kFifoData, fifo_buffer, length));
    summary.bytes_read = static_cast<u16>(length);

    u32 i = 0;
    while (i < length) {
        const u8 header = fifo_buffer[i++];
        if (header == 0x80) break;
        if ((header & 0xC3u) == 0x80u) {
            const u32 size = ((header & 0x10u) ? 8u : 0u) + ((header & 0x08u) ? 6u : 0u) + ((header & 0x04u) ? 6u : 0u);
            if (i + size > length) break;   // a frame cut off by the length asked for
            const u8* p = &fifo_buffer[i];
            if (header & 0x10u) {
                summary.last_mag = {little_endian(p), little_endian(p + 2), little_endian(p + 4)};
                ++summary.mag_frames;
                p += 8;
            }
            if (header & 0x08u) {
                summary.last_gyro = {little_endian(p), little_endian(p + 2), little_endian(p + 4)};
                ++summary.gyro_frames;
                p += 6;
            }
            if (header & 0x04u) {
                summary.last_accel = {little_endian(p), little_endian(p + 2), little_endian(p + 4)};
                ++summary.accel_frames;
            }
            i += size;
        } else if (header == 0x40 || header == 0x48) {
            if (header == 0x40) ++summary.skipped_frames;
            i += 1;
        } else if (header == 0x44) {
            if (i + 3 > length) break;
            summary.sensor_time = fifo_buffer[i] | (fifo_buffer[i + 1] << 8) | (static_cast<u32>(fifo_buffer[i + 2]) << 16);
            i += 3;
        } else {
            break;   // not a header: the rest cannot be parsed
        }
    }
    return status;
}

s8 bmi160_set_intr_fifo_wm(u8 channel, u8 enable) { return set_channel_bit(kIntMap1, channel, 6, 2, enable); }
s8 bmi160_set_output_enable(u8 channel, u8 enable) { return set_channel_bit(kIntOutCtrl, channel, 3, 7, enable); }
s8 bmi160_set_intr_level(u8 channel, u8 active_high) { return set_channel_bit(kIntOutCtrl, channel, 1, 5, active_high); }

s8 bmi160_set_intr_enable_0(u8 channel, u8 enable)
{
    if (channel > 2) return BMI160_OUT_OF_RANGE;
    return set_field(kIntEn0, channel, 1, enable ? 1 : 0);
}

s8 bmi160_set_intr_enable_2(u8 channel, u8 enable)
{
    if (channel > 2) return BMI160_OUT_OF_RANGE;
    return set_field(kIntEn2, channel, 1, enable ? 1 : 0);
}

s8 bmi160_set_gyro_sleep_trigger(u8 trigger) { return set_field(kPmuTrigger, 0, 3, trigger); }
s8 bmi160_set_gyro_wake_trigger(u8 trigger) { return set_field(kPmuTrigger, 3, 2, trigger); }
s8 bmi160_set_gyro_sleep_state(u8 state) { return set_field(kPmuTrigger, 5, 1, state); }
s8 bmi160_set_gyro_wake_interrupt(u8 enable) { return set_field(kPmuTrigger, 6, 1, enable); }
