// The sensor bus driver against the eUSCI_B1 model: each transfer's bytes on
// the wire, its result and the caller's buffer, with a canary after the
// buffer, for present, absent and not-acknowledging devices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bsp_test_board.h"
#include "i2c_driver.h"
#include "msp432_registers.h"

namespace {

// A register file: register n holds 0x40 + n until written, the register
// number advances after every byte. It leaves unacknowledged what it is told to.
class TestDevice : public sim::I2cTarget {
public:
    enum class Refuses { Nothing, WriteAddress, RegisterByte, SecondDataByte };
    TestDevice(uint8_t address, Refuses refuses) : address_(address), refuses_(refuses)
    {
        for (uint32_t i = 0; i < 256; ++i) regs_[i] = static_cast<uint8_t>(0x40 + i);
    }
    uint8_t address() const override { return address_; }
    bool start(bool read) override
    {
        written_ = 0;
        return read || refuses_ != Refuses::WriteAddress;
    }
    bool write(uint8_t value) override
    {
        const uint32_t n = written_++;
        if (n == 0) {
            pointer_ = value;
            return refuses_ != Refuses::RegisterByte;
        }
        if (n == 2 && refuses_ == Refuses::SecondDataByte) return false;
        regs_[pointer_++] = value;
        return true;
    }
    uint8_t read() override { return regs_[pointer_++]; }
    void stop() override {}
    uint8_t reg(uint8_t n) const { return regs_[n]; }

private:
    uint8_t address_;
    Refuses refuses_;
    uint8_t regs_[256];
    uint8_t pointer_ = 0;
    uint32_t written_ = 0;
};

TestDevice good{0x2A, TestDevice::Refuses::Nothing};
TestDevice refuses_register{0x2B, TestDevice::Refuses::RegisterByte};
TestDevice busy_for_writes{0x2C, TestDevice::Refuses::WriteAddress};
TestDevice refuses_data{0x2D, TestDevice::Refuses::SecondDataByte};
constexpr uint8_t kAbsent = 0x33;

enum class Kind { Write, Read, Burst };
constexpr uint8_t kCanary = 0xC5;
constexpr uint8_t kUntouched = 0xEE;

struct Transfer {
    Kind kind;
    uint8_t address;
    uint8_t reg;
    uint32_t count;
    std::vector<uint8_t> data;   // written, or expected in the buffer after a read
    std::string wire;
    unsigned char result;
};

struct Outcome {
    std::string wire;
    unsigned char result = 0xFF;
    std::vector<uint8_t> buffer;   // the count's bytes and the canary after them
    uint64_t ns = 0;
    uint8_t transmit_buffer = 0;   // what the transmitter holds after the transfer
    eUSCI_status status = eUSCI_IDLE;   // the transfer state it left behind
};

uint8_t buffer[1100];

Outcome run(const Transfer& t)
{
    std::memset(buffer, kUntouched, sizeof buffer);
    // An empty write has no bytes (and its vector no storage) to copy.
    if (t.kind == Kind::Write && !t.data.empty()) std::memcpy(buffer, t.data.data(), t.data.size());
    buffer[t.count] = kCanary;
    sim::board().sensor_bus.clear_wire_text();
    const uint64_t start = sim::cpu_now_ns();
    Outcome o;
    switch (t.kind) {
    case Kind::Write: o.result = writeI2C(t.address, t.reg, buffer, static_cast<uint8_t>(t.count)); break;
    case Kind::Read: o.result = readI2C(t.address, t.reg, buffer, static_cast<uint8_t>(t.count)); break;
    case Kind::Burst: o.result = readBurstI2C(t.address, t.reg, buffer, t.count); break;
    }
    o.ns = sim::cpu_now_ns() - start;
    o.status = ui8Status;
    // Let a stop that is still going out finish before the wire is read.
    while (I2C_isBusBusy(EUSCI_B1_BASE) == EUSCI_B_I2C_BUS_BUSY) {
    }
    o.wire = sim::board().sensor_bus.wire_text();
    o.buffer.assign(buffer, buffer + t.count + 1);
    o.transmit_buffer = static_cast<uint8_t>(UCB_TXBUF(EUSCI_B1_BASE));
    return o;
}

std::vector<uint8_t> expected_buffer(const Transfer& t)
{
    std::vector<uint8_t> b(t.count + 1, kUntouched);
    for (size_t i = 0; i < t.data.size() && i < t.count; ++i) b[i] = t.data[i];
    b[t.count] = kCanary;
    return b;
}

// Runs the transfers one after the other on the board, after its bring-up.
std::vector<Outcome> run_on_board(const std::vector<Transfer>& transfers)
{
    static const std::vector<Transfer>* list;
    static std::vector<Outcome> outcomes;
    list = &transfers;
    outcomes.clear();
    sim::BoardModels& b = sim::board();
    for (TestDevice* d : {&good, &refuses_register, &busy_for_writes, &refuses_data}) b.sensor_bus.attach(d);
    bsp_test::boot([] {
        for (const Transfer& t : *list) outcomes.push_back(run(t));
    });
    sim::run_for_ms(200);
    EXPECT_TRUE(bsp_test::finished);
    return outcomes;
}

using K = Kind;

} // namespace

TEST(SensorBus, TransfersPutTheirBytesOnTheWireAndStayInsideTheBuffer)
{
    const std::vector<Transfer> table = {
        // Present device.
        {K::Write, 0x2A, 0x05, 2, {0x11, 0x22}, "S2AW 05 11 22 P", 1},
        {K::Write, 0x2A, 0x07, 0, {}, "S2AW 07 P", 1},
        {K::Read, 0x2A, 0x05, 2, {0x11, 0x22}, "S2AW 05 Sr2AR 11 22 P", 1},
        {K::Read, 0x2A, 0x10, 1, {0x50}, "S2AW 10 Sr2AR 50 P", 1},
        {K::Burst, 0x2A, 0x20, 6, {0x60, 0x61, 0x62, 0x63, 0x64, 0x65}, "S2AW 20 Sr2AR 60 61 62 63 64 65 P", 1},
        {K::Burst, 0x2A, 0x30, 2, {0x70, 0x71}, "S2AW 30 Sr2AR 70 71 P", 1},
        {K::Burst, 0x2A, 0x30, 1, {0x70}, "S2AW 30 Sr2AR 70 P", 1},
        {K::Burst, 0x2A, 0x30, 0, {}, "", 0},
        // Absent device: its address is not acknowledged.
        {K::Write, kAbsent, 0x05, 2, {0x11, 0x22}, "S33W! P", 0},
        {K::Read, kAbsent, 0x05, 2, {}, "S33W! P", 0},
        {K::Burst, kAbsent, 0x05, 4, {}, "S33W! P", 0},
        // A device that does not acknowledge the register number.
        {K::Write, 0x2B, 0x05, 2, {0x11, 0x22}, "S2BW 05! P", 0},
        {K::Read, 0x2B, 0x05, 2, {}, "S2BW 05! P", 0},
        {K::Burst, 0x2B, 0x05, 4, {}, "S2BW 05! P", 0},
        // A device busy for writes: a read must not go on to read from the
        // register it was never told.
        {K::Read, 0x2C, 0x05, 2, {}, "S2CW! P", 0},
        {K::Burst, 0x2C, 0x05, 4, {}, "S2CW! P", 0},
        // A device that refuses the second data byte of a write.
        {K::Write, 0x2D, 0x05, 3, {0x11, 0x22, 0x33}, "S2DW 05 11 22! P", 0},
    };
    const std::vector<Outcome> outcomes = run_on_board(table);
    ASSERT_EQ(outcomes.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const Transfer& t = table[i];
        const Outcome& o = outcomes[i];
        EXPECT_EQ(o.wire, t.wire) << "case " << i;
        EXPECT_EQ(o.result, t.result) << "case " << i;
        EXPECT_EQ(o.buffer, expected_buffer(t)) << "case " << i;
        EXPECT_LT(o.ns, 1000000u) << "case " << i << ": a transfer ends within a millisecond";
        // A completed transfer leaves its stop reported, a refused one the not-acknowledge.
        if (t.count != 0 || t.kind != K::Burst) {
            EXPECT_EQ(o.status, t.result ? eUSCI_STOP : eUSCI_NACK) << "case " << i;
        }
    }
    EXPECT_EQ(good.reg(0x05), 0x11);
    EXPECT_EQ(good.reg(0x06), 0x22);
}

// The transmitter asks for one byte more than a write has; it must get none
// from beyond the buffer (here the canary).
TEST(SensorBus, AWriteLoadsNothingFromBeyondItsData)
{
    const std::vector<Outcome> o = run_on_board({{K::Write, 0x2A, 0x05, 2, {0x11, 0x22}, "S2AW 05 11 22 P", 1}});
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].wire, "S2AW 05 11 22 P");
    EXPECT_EQ(o[0].transmit_buffer, 0x22);
}

// A burst that failed part way leaves no count-down behind: a read after it
// reads all its bytes; writes around a burst still stop after their bytes.
TEST(SensorBus, NothingOfOneTransferCarriesIntoTheNext)
{
    const std::vector<Transfer> sequence = {
        {K::Burst, kAbsent, 0x05, 2, {}, "S33W! P", 0},
        {K::Read, 0x2A, 0x08, 4, {0x48, 0x49, 0x4A, 0x4B}, "S2AW 08 Sr2AR 48 49 4A 4B P", 1},
        {K::Write, 0x2A, 0x40, 2, {0x01, 0x02}, "S2AW 40 01 02 P", 1},
        {K::Burst, 0x2A, 0x40, 3, {0x01, 0x02, 0x82}, "S2AW 40 Sr2AR 01 02 82 P", 1},
        {K::Write, 0x2A, 0x50, 1, {0x03}, "S2AW 50 03 P", 1},
        {K::Read, 0x2B, 0x05, 2, {}, "S2BW 05! P", 0},
        {K::Read, 0x2A, 0x50, 2, {0x03, 0x91}, "S2AW 50 Sr2AR 03 91 P", 1},
    };
    const std::vector<Outcome> outcomes = run_on_board(sequence);
    ASSERT_EQ(outcomes.size(), sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i) {
        EXPECT_EQ(outcomes[i].wire, sequence[i].wire) << "step " << i;
        EXPECT_EQ(outcomes[i].result, sequence[i].result) << "step " << i;
        EXPECT_EQ(outcomes[i].buffer, expected_buffer(sequence[i])) << "step " << i;
    }
}

// A burst of 1024 bytes stores exactly 1024 (the device's 256 registers four times).
TEST(SensorBus, ALongBurstStoresExactlyItsCount)
{
    const std::vector<Outcome> o = run_on_board({{K::Burst, 0x2A, 0x00, 1024, {}, "", 1}});
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].result, 1);
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(o[0].buffer[i], static_cast<uint8_t>(0x40 + i)) << "byte " << i;
    EXPECT_EQ(o[0].buffer[1024], kCanary);
    EXPECT_EQ(o[0].wire.substr(0, 20), "S2AW 00 Sr2AR 40 41 ");
    EXPECT_EQ(o[0].wire.substr(o[0].wire.size() - 8), " 3E 3F P");
}
