#include "host_threads.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim_log.h"
#include "stack_switch.h"
#include "virtual_cpu.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace sim {
namespace {

// AddressSanitizer keeps a shadow of each stack; every switch of host stacks
// tells it which stack comes next (before) and that the switch happened
// (after), so it neither reports the other stacks' frames nor loses its own.
// A stack left for good passes no save slot, and its fake frames are freed.
struct StackBounds {
    const void* bottom = nullptr;
    size_t size = 0;
};
#if defined(__SANITIZE_ADDRESS__)
StackBounds harness_stack;   // learnt on the first switch away from it
void switching_to(const StackBounds& to, void** save) { __sanitizer_start_switch_fiber(save, to.bottom, to.size); }
StackBounds switched(void* save)
{
    StackBounds from;
    __sanitizer_finish_switch_fiber(save, &from.bottom, &from.size);
    return from;
}
// A stack started afresh keeps no marks of the frames it held before.
void fresh_stack(void* bottom, size_t size) { ASAN_UNPOISON_MEMORY_REGION(bottom, size); }
#else
StackBounds harness_stack;
void switching_to(const StackBounds&, void**) {}
StackBounds switched(void*) { return {}; }
void fresh_stack(void*, size_t) {}
#endif

constexpr uint32_t kMaxSlots = 32;
constexpr uint32_t kMainContext = kMaxSlots;      // the start-up stack
constexpr uint32_t kContexts = kMaxSlots + 1;
constexpr uint32_t kNoContext = UINT32_MAX;       // the harness
constexpr size_t kHostStackBytes = 1u << 20;
constexpr size_t kGuardBytes = 64u * 1024u;

struct HostContext {
    StackContext context;
    char* memory = nullptr;   // guard, then the usable stack
    bool fresh = false;
    bool warned = false;
    bool ran = false;         // switched to since its stack was last sampled
    void (*entry)() = nullptr;
    void (*exit)() = nullptr;
    ThreadStackUse use;
};

std::array<HostContext, kContexts> contexts;
StackContext harness_context;
StackContext launcher_context;
alignas(16) char launcher_stack[64 * 1024];
StackContext resume_point;        // where the firmware stopped for the harness
StackContext left_for_good;       // the save slot of a stack that is never resumed
bool firmware_started = false;
bool firmware_stopped_at_resume_point = false;
bool main_returned = false;
uint32_t current = kNoContext;
uint32_t launching = kNoContext;
void (*boot_main)() = nullptr;

char* stack_base(HostContext& c) { return c.memory + kGuardBytes; }
char* stack_top(HostContext& c) { return c.memory + kGuardBytes + kHostStackBytes; }
StackBounds bounds_of(HostContext& c) { return {stack_base(c), kHostStackBytes}; }
StackBounds launcher_bounds() { return {launcher_stack, sizeof launcher_stack}; }
uint32_t resume_slot = kNoContext;   // the slot whose stack resume_point is on
constexpr uint64_t kSampleEveryNs = 10'000'000;
uint64_t next_sample_ns = 0;         // board time of the next look at the stacks that ran

// The deepest the stack has been used: host stacks start as zero pages, so
// the lowest page the process has touched, and the lowest non-zero byte in
// it, mark how far down the stack ever reached. It reads below frames that
// have returned, which AddressSanitizer may still hold as theirs.
__attribute__((no_sanitize("address"))) uint64_t deepest_use(HostContext& c)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = kHostStackBytes / page;
    std::vector<unsigned char> resident(pages);
    if (mincore(stack_base(c), kHostStackBytes, resident.data()) != 0) return 0;
    size_t first = 0;
    while (first < pages && (resident[first] & 1u) == 0) ++first;
    const char* p = stack_base(c) + first * page;
    const char* top = stack_top(c);
    while (p < top && *p == 0) ++p;
    return static_cast<uint64_t>(top - p);
}

void allocate(HostContext& c)
{
    if (c.memory != nullptr) return;
    void* memory = mmap(nullptr, kGuardBytes + kHostStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) fatal("cannot map a host stack");
    mprotect(memory, kGuardBytes, PROT_NONE);
    c.memory = static_cast<char*>(memory);
}

// A thread by its name; one its kernel gives no name, by its slot ("thread 3").
std::string slot_label(uint32_t slot)
{
    if (slot == kMainContext) return "main";
    if (slot == kNoContext) return "harness";
    return contexts[slot].use.name.empty() ? "thread " + std::to_string(slot) : contexts[slot].use.name;
}

[[noreturn]] void run_fresh_thread()
{
    switched(nullptr);
    cpu_counter_to_register();
    const uint32_t slot = current;
    HostContext& c = contexts[slot];
    cpu_return_to_thread_mode();
    c.entry();
    c.exit();
    fatal("thread '%s' returned from its exit routine", slot_label(slot).c_str());
}

[[noreturn]] void run_main()
{
    harness_stack = switched(nullptr);
    cpu_counter_to_register();
    boot_main();
    main_returned = true;
    cpu_freeze();
    // The start-up stack is finished; hand the processor back for good.
    current = kNoContext;
    switching_to(harness_stack, nullptr);
    sim_stack_switch(&left_for_good, &harness_context);
    fatal("cannot return to the harness");
}

// Runs on its own small stack so that a fresh thread may start in the very
// slot whose stack the switch was called on (a thread that killed itself and
// added a thread into its own slot).
[[noreturn]] void launch()
{
    switched(nullptr);
    HostContext& c = contexts[launching];
    stack_prepare(c.context, stack_base(c), kHostStackBytes, &run_fresh_thread);
    current = launching;
    switching_to(bounds_of(c), nullptr);
    sim_stack_switch(&left_for_good, &c.context);
    fatal("cannot start a thread");
}

// Records the deepest use of a slot's host stack so far, and warns once when
// it is more than the thread's chip stack would allow.
void sample_stack(uint32_t slot)
{
    HostContext& c = contexts[slot];
    c.ran = false;
    if (c.memory == nullptr) return;
    const uint64_t used = deepest_use(c);
    if (used <= c.use.deepest_host_bytes) return;
    c.use.deepest_host_bytes = used;
    const uint64_t budget = c.use.chip_bytes * kHostBytesPerChipByte + kSimulatorFrameAllowance;
    if (!c.warned && c.use.chip_bytes != 0 && used > budget) {
        c.warned = true;
        log("%s used %llu bytes of host stack, more than its %llu-byte chip stack allows "
            "(%llu host bytes): it would likely overflow on the chip",
            host_thread_label(slot).c_str(), static_cast<unsigned long long>(used),
            static_cast<unsigned long long>(c.use.chip_bytes), static_cast<unsigned long long>(budget));
    }
}

void start_fresh(uint32_t slot, StackContext* save)
{
    HostContext& c = contexts[slot];
    // The thread that used this slot before: its deepest use, before the stack is wiped.
    sample_stack(slot);
    c.ran = true;
    allocate(c);
    c.fresh = false;
    c.warned = false;
    c.use.deepest_host_bytes = 0;
    // A new thread's stack starts as fresh zero pages, as deepest_use() needs.
    madvise(stack_base(c), kHostStackBytes, MADV_DONTNEED);
    fresh_stack(stack_base(c), kHostStackBytes);
    fresh_stack(launcher_stack, sizeof launcher_stack);
    launching = slot;
    stack_prepare(launcher_context, launcher_stack, sizeof launcher_stack, &launch);
    cpu_counter_to_memory();
    if (save == nullptr) {
        switching_to(launcher_bounds(), nullptr);
        sim_stack_switch(&left_for_good, &launcher_context);
    } else {
        void* fake = nullptr;
        switching_to(launcher_bounds(), &fake);
        sim_stack_switch(save, &launcher_context);
        switched(fake);
        cpu_counter_to_register();
    }
}

std::string copy_name(const char* name)
{
    std::string out;
    for (int i = 0; name != nullptr && i < 16 && name[i] != '\0'; ++i) out.push_back(name[i]);
    return out;
}

void check_slot(uint32_t slot)
{
    if (slot >= kMaxSlots) fatal("context switch to thread slot %u, beyond the %u the simulator keeps", slot, kMaxSlots);
}

void on_fault(int signal_number, siginfo_t* info, void* raw_context)
{
    const auto* uc = static_cast<ucontext_t*>(raw_context);
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    const auto pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    for (uint32_t i = 0; i < kContexts; ++i) {
        HostContext& c = contexts[i];
        if (c.memory != nullptr && address >= reinterpret_cast<uintptr_t>(c.memory) &&
            address < reinterpret_cast<uintptr_t>(stack_base(c))) {
            fatal("stack overflow in %s: the firmware ran past the end of its host stack", slot_label(i).c_str());
        }
    }
    if (signal_number == SIGSEGV && pc == address && address == 0) {
        fatal("the firmware jumped to address 0 (a null function pointer) in %s", slot_label(current).c_str());
    }
    if (pc == address || !is_code_address(pc)) {
        fatal("the firmware jumped to 0x%lx, which is not code, in %s", static_cast<unsigned long>(pc),
              slot_label(current).c_str());
    }
    fatal("memory fault (signal %d) at address 0x%lx, code 0x%lx, in %s", signal_number,
          static_cast<unsigned long>(address), static_cast<unsigned long>(pc), slot_label(current).c_str());
}

void install_fault_handler()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    static char alternate_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alternate_stack;
    ss.ss_size = sizeof alternate_stack;
    sigaltstack(&ss, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    sigaction(SIGILL, &action, nullptr);
}

} // namespace

void host_threads_boot(void (*firmware_main)())
{
    install_fault_handler();
    boot_main = firmware_main;
    firmware_started = false;
    firmware_stopped_at_resume_point = false;
    main_returned = false;
}

// Runs on the harness's stack, with the CPU frozen until just before the
// switch: the counter stays in memory, and the firmware's stack takes it into
// its register when it resumes (virtual_cpu.cpp).
void host_threads_enter_firmware()
{
    if (main_returned) return;
    if (!firmware_started) {
        firmware_started = true;
        HostContext& c = contexts[kMainContext];
        allocate(c);
        fresh_stack(stack_base(c), kHostStackBytes);
        c.use.name = "main";
        stack_prepare(c.context, stack_base(c), kHostStackBytes, &run_main);
        current = kMainContext;
        cpu_thaw();
        void* fake = nullptr;
        switching_to(bounds_of(c), &fake);
        sim_stack_switch(&harness_context, &c.context);
        switched(fake);
        return;
    }
    if (!firmware_stopped_at_resume_point) return;
    firmware_stopped_at_resume_point = false;
    cpu_thaw();
    void* fake = nullptr;
    switching_to(bounds_of(contexts[resume_slot]), &fake);
    sim_stack_switch(&harness_context, &resume_point);
    switched(fake);
}

void host_threads_leave_firmware()
{
    if (current == kNoContext) return;  // already in the harness
    // The stacks of the threads that ran since they were last sampled:
    // sampled here rather than at every switch, and at most once every
    // kSampleEveryNs of board time (a scenario hands the harness the
    // processor every board millisecond), since each look at a stack's pages
    // is a system call. A stack is never wiped while its thread lives, so a
    // later look finds the same high-water mark; the run's report and a new
    // thread in the slot sample it at once.
    const uint64_t now = cpu_now_ns();
    if (now >= next_sample_ns) {
        next_sample_ns = now + kSampleEveryNs;
        for (uint32_t slot = 0; slot < kMaxSlots; ++slot) {
            if (contexts[slot].ran) sample_stack(slot);
        }
        host_threads_sample_stack();
    }
    const uint32_t was = current;
    firmware_stopped_at_resume_point = true;
    resume_slot = was;
    cpu_freeze();
    current = kNoContext;
    void* fake = nullptr;
    switching_to(harness_stack, &fake);
    sim_stack_switch(&resume_point, &harness_context);
    harness_stack = switched(fake);
    cpu_counter_to_register();
    current = was;
}

bool host_threads_main_returned() { return main_returned; }

void host_threads_reset()
{
    for (HostContext& c : contexts) {
        c.fresh = false;
        c.use = ThreadStackUse{};
    }
    current = kNoContext;
    firmware_started = false;
    main_returned = false;
    next_sample_ns = 0;
}

void host_threads_sample_stack()
{
    if (current < kMaxSlots) sample_stack(current);
}


// Sampled when asked: stacks start as zero pages and are never wiped while
// their thread lives, so the deepest use read now is the deepest ever.
const ThreadStackUse& host_thread_stack_use(uint32_t slot)
{
    HostContext& c = contexts.at(slot);
    if (slot < kMaxSlots) sample_stack(slot);
    return c.use;
}

std::string host_thread_current_name() { return slot_label(current); }

__attribute__((weak)) const char* chip_stack_report() { return nullptr; }

std::string host_thread_label(uint32_t slot)
{
    if (slot >= kMaxSlots || contexts[slot].use.name.empty()) return slot_label(slot);
    return "thread '" + contexts[slot].use.name + "' (slot " + std::to_string(slot) + ")";
}

} // namespace sim

using namespace sim;

extern "C" void sim_thread_prepare(uint32_t slot, uint32_t chip_stack_bytes)
{
    check_slot(slot);
    contexts[slot].fresh = true;
    contexts[slot].use.chip_bytes = chip_stack_bytes;
}

extern "C" void sim_thread_switch(uint32_t slot, void (*entry)(void), void (*exit)(void), const char* name)
{
    check_slot(slot);
    HostContext& to = contexts[slot];
    if (!to.fresh && slot == current) return;
    to.ran = true;
    StackContext* save = current == kNoContext ? nullptr : &contexts[current].context;
    const uint32_t was = current;
    if (to.fresh) {
        to.entry = entry;
        to.exit = exit;
        to.use.name = copy_name(name);
        start_fresh(slot, save);
    } else {
        if (to.memory == nullptr) fatal("context switch to slot %u, which never started", slot);
        current = slot;
        cpu_counter_to_memory();
        void* fake = nullptr;
        switching_to(bounds_of(to), &fake);
        sim_stack_switch(save, &to.context);
        switched(fake);
        cpu_counter_to_register();
    }
    // This thread runs again.
    current = was;
}

extern "C" void sim_thread_start_first(uint32_t slot, void (*entry)(void), void (*exit)(void), const char* name)
{
    check_slot(slot);
    HostContext& to = contexts[slot];
    to.entry = entry;
    to.exit = exit;
    to.use.name = copy_name(name);
    // The start-up stack is abandoned, as on the chip.
    start_fresh(slot, &contexts[kMainContext].context);
    fatal("the start-up stack was resumed after launch");
}

extern "C" void sim_kernel_check_failed(const char* what)
{
    cpu_counter_to_memory();
    fatal("kernel invariant broken: %s", what);
}
