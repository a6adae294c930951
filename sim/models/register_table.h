// A model's registers, declared once as a table: offset, name, reset value,
// access, reserved bits, handlers, and the access sizes the part takes.
// Reads and writes of the bus are dispatched through the table, and handlers
// are given the access's size in bytes (an access that spans several byte
// registers, or a byte of a wider one, is the handler's to split); a register
// without a handler keeps the value last written. A write to a read-only
// register, a write that sets a reserved bit and a read of a write-only
// register are reported in the log by the register's name (the part ignores
// the write, drops the reserved bits, and reads 0). An offset the table does
// not hold, or an access of a size its register does not take, stops the run,
// as any access where no register is.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bus.h"
#include "sim_log.h"

namespace sim {

enum class Access : uint8_t { ReadWrite, ReadOnly, WriteOnly };

// Access sizes a register takes, as a mask of their sizes in bytes.
constexpr uint8_t kAnySize = 1 | 2 | 4;
constexpr uint8_t kWordOnly = 4;

// Names of a run of registers made at compile time, "<prefix><first + i>",
// for tables that list many registers of one kind.
template <std::size_t N>
struct NumberedNames {
    std::array<std::array<char, 16>, N> text{};
    constexpr const char* operator[](std::size_t i) const { return text[i].data(); }
};

template <std::size_t N>
constexpr NumberedNames<N> numbered_names(const char* prefix, uint32_t first)
{
    NumberedNames<N> names;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t at = 0;
        for (const char* c = prefix; *c != 0; ++c) names.text[i][at++] = *c;
        char digits[10] = {};
        std::size_t count = 0;
        for (uint32_t n = first + static_cast<uint32_t>(i); count == 0 || n != 0; n /= 10) digits[count++] = static_cast<char>('0' + n % 10);
        while (count > 0) names.text[i][at++] = digits[--count];
    }
    return names;
}

template <typename Model>
class RegisterTable : public Peripheral {
public:
    struct Register {
        uint32_t offset;
        const char* name;
        uint32_t reset_value;
        Access access;
        uint32_t reserved;                                                 // bits the part does not have
        uint32_t (Model::*read)(const Register&, uint32_t size);           // null: the value kept
        void (Model::*write)(const Register&, uint32_t value, uint32_t size); // null: keep the value (reserved bits dropped)
        uint8_t sizes = kAnySize;
    };

    template <std::size_t N>
    RegisterTable(const Placement& place, const Register (&table)[N]) : RegisterTable(place, table, N)
    {
    }
    template <std::size_t N>
    RegisterTable(const Placement& place, const std::array<Register, N>& table) : RegisterTable(place, table.data(), N)
    {
    }

    uint32_t read(uint32_t offset, uint32_t size) final
    {
        const Register& r = find(offset, size, "read");
        if (r.access == Access::WriteOnly) {
            log("%s: the firmware read %s, a write-only register; it reads 0", name().c_str(), r.name);
            return 0;
        }
        return r.read != nullptr ? (static_cast<Model*>(this)->*r.read)(r, size) : values_[index(r)];
    }

    void write(uint32_t offset, uint32_t value, uint32_t size) final
    {
        const Register& r = find(offset, size, "wrote");
        if (r.access == Access::ReadOnly) {
            log("%s: the firmware wrote 0x%x to %s, a read-only register; the write is ignored", name().c_str(),
                value, r.name);
            return;
        }
        if (value & r.reserved) {
            log("%s: the firmware set reserved bits 0x%x of %s; they are dropped", name().c_str(), value & r.reserved,
                r.name);
            value &= ~r.reserved;
        }
        if (r.write != nullptr) {
            (static_cast<Model*>(this)->*r.write)(r, value, size);
        } else {
            values_[index(r)] = value;
        }
    }

protected:
    // Every register back at its reset value.
    void reset_registers()
    {
        for (std::size_t i = 0; i < count_; ++i) values_[i] = table_[i].reset_value;
    }
    // The value kept for a register.
    uint32_t& value(const Register& r) { return values_[index(r)]; }
    uint32_t value(const Register& r) const { return values_[index(r)]; }
    uint32_t value(uint32_t offset) const { return value(at(offset)); }
    const Register& at(uint32_t offset) const { return find(offset, 0, "used"); }

private:
    RegisterTable(const Placement& place, const Register* table, std::size_t count)
        : Peripheral(place), table_(table), count_(count), values_(count, 0), by_offset_(place.size, nullptr)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (table[i].offset >= place.size || by_offset_[table[i].offset] != nullptr) {
                fatal("%s: register %s at offset 0x%03x lies outside the block or over another", name().c_str(),
                      table[i].name, table[i].offset);
            }
            by_offset_[table[i].offset] = &table[i];
        }
    }

    // The register at an offset, checked against the access's size (0: any).
    const Register& find(uint32_t offset, uint32_t size, const char* access) const
    {
        const Register* found = offset < by_offset_.size() ? by_offset_[offset] : nullptr;
        if (found == nullptr) unknown_register(access, offset);
        const Register& r = *found;
        if (size != 0 && (r.sizes & size) == 0) {
            fatal("the firmware %s %s of %s in a %u-byte access, a size it does not take", access, r.name,
                  name().c_str(), size);
        }
        return r;
    }
    std::size_t index(const Register& r) const { return static_cast<std::size_t>(&r - table_); }

    const Register* table_;
    std::size_t count_;
    std::vector<uint32_t> values_;
    std::vector<const Register*> by_offset_;   // the register at each offset of the block, or null
};

} // namespace sim
