// Every call the firmware makes into the simulated board, in one place.
//
// Firmware built for the simulator (ZOLKA_TARGET_SIM) reaches the simulator
// only through the functions below, and includes this header only in that
// build; the simulator (sim/) defines them. No
// firmware source includes a header of sim/. On the chip none of this exists:
// registers are memory, PRIMASK is an instruction, and a delay is a loop.
//
// Besides these, the compiler's instrumentation calls the simulated CPU's
// clock at every basic block (__sanitizer_cov_trace_pc) and the profiling
// runtime's entry points (__gcov_*); those calls are not written in source.
// The Wi-Fi host driver's API (wifi_host_driver.h) is a platform interface
// of its own: the simulator implements it over its network processor, the
// chip build with a driver that finds no device.
#pragma once
#include <cstdint>

extern "C" {

// Register access: the bus decodes the address to a peripheral model.
// `size` is the access width in bytes (1, 2 or 4).
uint32_t sim_bus_read(uint32_t address, uint32_t size);
void sim_bus_write(uint32_t address, uint32_t value, uint32_t size);

// The interrupt mask (PRIMASK); opening it lets pending exceptions in.
uint32_t sim_cpu_get_primask(void);
void sim_cpu_set_primask(uint32_t value);

// Spends `cycles` core cycles of board time, taking due interrupts and the
// tick on the way as the chip would during a busy loop.
void sim_cpu_spin(uint64_t cycles);

// The kernel port's context switch on host stacks: a thread slot's host
// stack is made ready, switched to, or started as the first thread.
void sim_thread_prepare(uint32_t slot, uint32_t chip_stack_bytes);
void sim_thread_switch(uint32_t slot, void (*entry)(void), void (*exit)(void), const char* name);
[[noreturn]] void sim_thread_start_first(uint32_t slot, void (*entry)(void), void (*exit)(void), const char* name);

// A checking build of the kernel found one of its invariants broken: the run
// stops, naming it.
[[noreturn]] void sim_kernel_check_failed(const char* what);

} // extern "C"
