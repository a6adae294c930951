// The few core instructions the kernel and start-up need, one implementation
// per target: the interrupt mask (PRIMASK) and the data barriers.
#pragma once
#include <cstdint>

#if defined(ZOLKA_TARGET_SIM)

#include "simulator_calls.h"

inline uint32_t cpu_get_primask() { return sim_cpu_get_primask(); }
inline void cpu_set_primask(uint32_t value) { sim_cpu_set_primask(value); }
inline void cpu_disable_interrupts() { sim_cpu_set_primask(1); }
inline void cpu_enable_interrupts() { sim_cpu_set_primask(0); }
inline void cpu_barrier() {}

#else

inline uint32_t cpu_get_primask()
{
    uint32_t value;
    __asm volatile("mrs %0, primask" : "=r"(value)::"memory");
    return value;
}
inline void cpu_set_primask(uint32_t value) { __asm volatile("msr primask, %0" ::"r"(value) : "memory"); }
inline void cpu_disable_interrupts() { __asm volatile("cpsid i" ::: "memory"); }
inline void cpu_enable_interrupts() { __asm volatile("cpsie i" ::: "memory"); }
inline void cpu_barrier() { __asm volatile("dsb\n\tisb" ::: "memory"); }

#endif

// Reads a variable that an interrupt or another thread changes, without the
// compiler keeping it in a register across a waiting loop.
template <typename T>
inline T volatile_read(const T& value) { return *static_cast<const volatile T*>(&value); }
