#include "bus.h"

#include <algorithm>
#include <unordered_map>

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {
namespace {

std::vector<Peripheral*>& attached()
{
    static std::vector<Peripheral*> all;
    return all;
}

bool tracing = false;
std::vector<BusAccess> trace_log;

// The models whose register blocks touch each 256-byte page of the address
// space, in the order they were attached: decoding an access looks only at
// its page's few models instead of every model on the board. The page of the
// latest access is kept at hand, since firmware tends to stay on one part.
constexpr uint32_t kPageShift = 8;
using PageModels = std::vector<Peripheral*>;
// Function-local, as attached(): models may attach during static initialisation.
std::unordered_map<uint32_t, PageModels>& pages()
{
    static std::unordered_map<uint32_t, PageModels> all;
    return all;
}
uint32_t cached_page = UINT32_MAX;
const PageModels* cached_models = nullptr;

// The model the latest access went to, tried before any page: firmware
// tends to stay on one part. Kept only while no two register blocks
// overlap, so that an access within its block can be no other model's.
Peripheral* latest_model = nullptr;
bool blocks_overlap = false;

bool within(const Peripheral* p, uint32_t address, uint32_t size)
{
    return address >= p->base() && address + size <= p->base() + p->size();
}

void map_pages()
{
    pages().clear();
    blocks_overlap = false;
    for (Peripheral* p : attached()) {
        if (p->size() == 0) continue;
        const uint32_t last = (p->base() + (p->size() - 1u)) >> kPageShift;
        for (uint32_t page = p->base() >> kPageShift; page <= last; ++page) {
            for (const Peripheral* other : pages()[page]) {
                blocks_overlap = blocks_overlap || (p->base() < other->base() + other->size() &&
                                                    other->base() < p->base() + p->size());
            }
            pages()[page].push_back(p);
        }
    }
    cached_page = UINT32_MAX;
    cached_models = nullptr;
    latest_model = nullptr;
}

// Out of line, so that the test of the latest model inlines into every access.
[[gnu::noinline]] Peripheral* decode_by_page(uint32_t address, uint32_t size)
{
    const uint32_t page = address >> kPageShift;
    if (page != cached_page) {
        const auto found = pages().find(page);
        cached_models = found == pages().end() ? nullptr : &found->second;
        cached_page = page;
    }
    if (cached_models == nullptr) return nullptr;
    for (Peripheral* p : *cached_models) {
        if (within(p, address, size)) {
            if (!blocks_overlap) latest_model = p;
            return p;
        }
    }
    return nullptr;
}

Peripheral* decode(uint32_t address, uint32_t size)
{
    if (latest_model != nullptr && within(latest_model, address, size)) return latest_model;
    return decode_by_page(address, size);
}

} // namespace

void Peripheral::unknown_register(const char* access, uint32_t offset) const
{
    fatal("the firmware %s 0x%08x: %s has no register at offset 0x%03x", access, base_ + offset, name_.c_str(), offset);
}

void bus_attach(Peripheral* peripheral)
{
    attached().push_back(peripheral);
    map_pages();
}

void bus_detach(Peripheral* peripheral)
{
    auto& all = attached();
    all.erase(std::remove(all.begin(), all.end(), peripheral), all.end());
    map_pages();
}

void bus_reset_all()
{
    for (Peripheral* p : attached()) p->reset();
}

void bus_trace(bool enabled) { tracing = enabled; }
const std::vector<BusAccess>& bus_trace_log() { return trace_log; }
void bus_trace_clear() { trace_log.clear(); }

} // namespace sim

using namespace sim;

extern "C" uint32_t sim_bus_read(uint32_t address, uint32_t size)
{
    Peripheral* p = decode(address, size);
    if (p == nullptr) {
        fatal("the firmware read %u bytes at 0x%08x, where no register is modelled", size, address);
    }
    if (!tracing) return p->read(address - p->base(), size);   // the model's read ends the access
    const uint32_t value = p->read(address - p->base(), size);
    trace_log.push_back({cpu_cycles(), address, value, static_cast<uint8_t>(size), false});
    return value;
}

extern "C" void sim_bus_write(uint32_t address, uint32_t value, uint32_t size)
{
    Peripheral* p = decode(address, size);
    if (p == nullptr) {
        fatal("the firmware wrote 0x%x (%u bytes) at 0x%08x, where no register is modelled", value, size, address);
    }
    if (tracing) trace_log.push_back({cpu_cycles(), address, value, static_cast<uint8_t>(size), true});
    p->write(address - p->base(), value, size);
}
