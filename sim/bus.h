// The simulated board's peripheral bus: firmware register accesses arrive here
// through hw_register.h and are decoded by address to a peripheral model. An
// access to an address no model claims stops the run with a clear message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// Where a model sits on the bus: its name in reports, the address of its first
// register, the bytes its registers span, and its interrupt line (for a model
// with several lines, the first; the others follow it). The board's memory
// map (board_models.h) places every model.
inline constexpr uint32_t kNoIrq = UINT32_MAX;
struct Placement {
    const char* name;
    uint32_t base;
    uint32_t size;
    uint32_t irq = kNoIrq;
};

// A peripheral model: a register block at a fixed address.
class Peripheral {
public:
    explicit Peripheral(const Placement& place)
        : name_(place.name), base_(place.base), size_(place.size), irq_(place.irq)
    {
    }
    virtual ~Peripheral() = default;
    virtual uint32_t read(uint32_t offset, uint32_t size) = 0;
    virtual void write(uint32_t offset, uint32_t value, uint32_t size) = 0;
    virtual void reset() = 0;
    const std::string& name() const { return name_; }
    uint32_t base() const { return base_; }
    uint32_t size() const { return size_; }
    uint32_t irq() const { return irq_; }

protected:
    // Stops the run: the firmware touched an offset where this part has no register.
    [[noreturn]] void unknown_register(const char* access, uint32_t offset) const;

private:
    std::string name_;
    uint32_t base_;
    uint32_t size_;
    uint32_t irq_;
};

void bus_attach(Peripheral* peripheral);
void bus_detach(Peripheral* peripheral);
void bus_reset_all();
// Every register access, for tests that read the calls off a trace.
struct BusAccess {
    uint64_t cycle;
    uint32_t address;
    uint32_t value;
    uint8_t size;
    bool write;
};
void bus_trace(bool enabled);
const std::vector<BusAccess>& bus_trace_log();
void bus_trace_clear();

} // namespace sim
