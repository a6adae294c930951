// A model's registers, declared once as a table: offset, name, reset value,
// access, reserved bits and handlers. Reads and writes of the bus are
// dispatched through the table; a register without a handler keeps the
// value last written. A write to a read-only register, a write that sets a
// reserved bit and a read of a write-only register are reported in the log
// by the register's name (the part ignores the write, drops the reserved
// bits, and reads 0). An offset the table does not hold stops the run, as
// any access where no register is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bus.h"
#include "sim_log.h"

namespace sim {

enum class Access : uint8_t { ReadWrite, ReadOnly, WriteOnly };

template <typename Model>
class RegisterTable : public Peripheral {
public:
    struct Register {
        uint32_t offset;
        const char* name;
        uint32_t reset_value;
        Access access;
        uint32_t reserved;                                  // bits the part does not have
        uint32_t (Model::*read)(const Register&);           // null: the value kept
        void (Model::*write)(const Register&, uint32_t);    // null: keep the value (reserved bits dropped)
    };

    template <std::size_t N>
    RegisterTable(std::string name, uint32_t base, uint32_t size, const Register (&table)[N])
        : Peripheral(std::move(name), base, size), table_(table), count_(N), values_(N, 0)
    {
    }

    uint32_t read(uint32_t offset, uint32_t) final
    {
        const Register& r = find(offset, "read");
        if (r.access == Access::WriteOnly) {
            log("%s: the firmware read %s, a write-only register; it reads 0", name().c_str(), r.name);
            return 0;
        }
        return r.read != nullptr ? (static_cast<Model*>(this)->*r.read)(r) : values_[index(r)];
    }

    void write(uint32_t offset, uint32_t value, uint32_t) final
    {
        const Register& r = find(offset, "wrote");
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
            (static_cast<Model*>(this)->*r.write)(r, value);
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
    const Register& at(uint32_t offset) const { return find(offset, "used"); }

private:
    const Register& find(uint32_t offset, const char* access) const
    {
        for (std::size_t i = 0; i < count_; ++i) {
            if (table_[i].offset == offset) return table_[i];
        }
        unknown_register(access, offset);
    }
    std::size_t index(const Register& r) const { return static_cast<std::size_t>(&r - table_); }

    const Register* table_;
    std::size_t count_;
    std::vector<uint32_t> values_;
};

} // namespace sim
