// The context switch: integer and floating-point registers across preemption,
// two FPU threads at once, and the frames every slot resumes through.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Floating-point and integer context across preemption.
//
// Thread A (priority 5) loads a pattern into its registers and calls sleep()
// from inside the same asm block, so it is switched out with them live; it
// stores them back when it wakes. Where every thread has its own
// floating-point context these are s0-s31; where the build shares the FPU
// among threads, A uses no FPU at all and does this with r4-r11, so that the
// FPU belongs to B alone. fpu_b (6) loads its own s0-s31 pattern and spins
// until A has finished another round, i.e. until A has preempted it
// mid-block. int_c (7) does the same with r4-r11 and never touches the FPU,
// so its frames are basic. Any register the switch loses shows up as a
// mismatch. The FPU threads also run a long float series whose result must
// equal the one main computed before the kernel started.
constexpr uint32_t kFpRounds = 24;

volatile uint32_t rounds_a;
uint32_t reg_mismatches[3];
uint32_t reg_rounds[3];
uint32_t context_slots[3];
uint32_t fpu_b_control;
float series_expected[2];
float series_result[2];

__attribute__((noinline)) float float_series(uint32_t seed, uint32_t terms)
{
    float sum = 0.0f;
    float x = 1.0f + 0.25f * static_cast<float>(seed);
    float y = 0.5f;
    for (uint32_t k = 1; k <= terms; ++k) {
        const float kf = static_cast<float>(k);
        sum += x / kf - y / (kf + 0.5f);
        x = x * 0.9999f + 0.125f;
        y = y * 1.0001f - 0.0625f * (y / (kf + 3.0f));
    }
    return sum;
}

uint32_t register_pattern(uint32_t thread, uint32_t round, uint32_t reg)
{
    return 0x40000000u | (thread << 20) | (round << 8) | reg;
}

#define LOW_S_REGISTERS                                                                                 \
    "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15"
#define ALL_S_REGISTERS                                                                                \
    LOW_S_REGISTERS, "s16", "s17", "s18", "s19", "s20", "s21", "s22", "s23", "s24", "s25", "s26", "s27", \
        "s28", "s29", "s30", "s31"

// s0-s31 from regs, *loaded = 1, sleep(1) with them live, s0-s31 back into
// regs. sleep() is integer code: only a switch that loses them can change them.
void fpu_registers_across_sleep(uint32_t* regs, volatile uint32_t* loaded)
{
    __asm volatile("vldmia %[regs], {s0-s31}\n\t"
                   "movs r0, #1\n\t"
                   "str r0, [%[loaded]]\n\t"
                   "bl sleep\n\t"
                   "vstmia %[regs], {s0-s31}\n\t"
                   :
                   : [regs] "r"(regs), [loaded] "r"(loaded)
                   : "r0", "r1", "r2", "r3", "r12", "lr", "memory", "cc", ALL_S_REGISTERS);
}

// r4-r11 from regs, sleep(1) with them live, r4-r11 back into regs. No FPU.
void integer_registers_across_sleep(uint32_t* regs)
{
    register uint32_t* base __asm("r0") = regs;
    __asm volatile("push {r0, r1}\n\t"
                   "ldmia r0, {r4-r11}\n\t"
                   "movs r0, #1\n\t"
                   "bl sleep\n\t"
                   "pop {r0, r1}\n\t"
                   "stmia r0, {r4-r11}\n\t"
                   : "+r"(base)
                   :
                   : "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "lr", "memory",
                     "cc", LOW_S_REGISTERS);
}

// s0-s31 from regs, spin until *watch differs from seen, s0-s31 back into regs.
void fpu_registers_across_preemption(uint32_t* regs, const volatile uint32_t* watch, uint32_t seen)
{
    __asm volatile("vldmia %[regs], {s0-s31}\n"
                   "1:\n\t"
                   "ldr r1, [%[watch]]\n\t"
                   "cmp r1, %[seen]\n\t"
                   "beq 1b\n\t"
                   "vstmia %[regs], {s0-s31}\n\t"
                   :
                   : [regs] "r"(regs), [watch] "r"(watch), [seen] "r"(seen)
                   : "r1", "memory", "cc", ALL_S_REGISTERS);
}

// r4-r11 from regs, spin until *watch differs from seen, r4-r11 back into regs.
void integer_registers_across_preemption(uint32_t* regs, const volatile uint32_t* watch, uint32_t seen)
{
    __asm volatile("ldmia %[regs], {r4-r11}\n"
                   "1:\n\t"
                   "ldr r1, [%[watch]]\n\t"
                   "cmp r1, %[seen]\n\t"
                   "beq 1b\n\t"
                   "stmia %[regs], {r4-r11}\n\t"
                   :
                   : [regs] "r"(regs), [watch] "r"(watch), [seen] "r"(seen)
                   : "r1", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "memory", "cc");
}

// One round of thread `thread`: its pattern through the registers of one of
// the helpers above; returns how many registers came back wrong.
enum class Registers { FpuAcrossSleep, IntegerAcrossSleep, FpuAcrossPreemption, IntegerAcrossPreemption };

uint32_t register_round(Registers kind, uint32_t thread, uint32_t round, const volatile uint32_t* watch,
                        uint32_t seen)
{
    uint32_t regs[32];
    const uint32_t count = kind == Registers::IntegerAcrossSleep || kind == Registers::IntegerAcrossPreemption ? 8 : 32;
    for (uint32_t k = 0; k < count; ++k) {
        regs[k] = register_pattern(thread, round, k);
    }
    volatile uint32_t loaded = 0;
    switch (kind) {
    case Registers::FpuAcrossSleep: fpu_registers_across_sleep(regs, &loaded); break;
    case Registers::IntegerAcrossSleep: integer_registers_across_sleep(regs); break;
    case Registers::FpuAcrossPreemption: fpu_registers_across_preemption(regs, watch, seen); break;
    case Registers::IntegerAcrossPreemption: integer_registers_across_preemption(regs, watch, seen); break;
    }
    uint32_t wrong = 0;
    for (uint32_t k = 0; k < count; ++k) {
        wrong += regs[k] != register_pattern(thread, round, k) ? 1u : 0u;
    }
    return wrong;
}

void register_thread_a(void)
{
    context_slots[0] = running_slot();
    if constexpr (!kExpect.fp_shared) {
        series_result[0] = float_series(0, kSeriesTerms);
    }
    constexpr Registers kind = kExpect.fp_shared ? Registers::IntegerAcrossSleep : Registers::FpuAcrossSleep;
    for (uint32_t round = 0; round < kFpRounds; ++round) {
        reg_mismatches[0] += register_round(kind, 0, round, nullptr, 0);
        ++reg_rounds[0];
        rounds_a = rounds_a + 1;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fpu_thread_b(void)
{
    context_slots[1] = running_slot();
    series_result[1] = float_series(1, kSeriesTerms);
    fpu_b_control = control_register();
    for (uint32_t round = 0;; ++round) {
        const uint32_t seen = rounds_a;
        if (seen >= kFpRounds) {
            break;
        }
        reg_mismatches[1] += register_round(Registers::FpuAcrossPreemption, 1, round, &rounds_a, seen);
        ++reg_rounds[1];
        nap(1);  // lets int_c run
    }
    ZOLKA_SignalSemaphore(&finished);
}

void integer_thread_c(void)
{
    context_slots[2] = running_slot();
    for (uint32_t round = 0;; ++round) {
        const uint32_t seen = rounds_a;
        if (seen >= kFpRounds) {
            break;
        }
        reg_mismatches[2] += register_round(Registers::IntegerAcrossPreemption, 2, round, &rounds_a, seen);
        ++reg_rounds[2];
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_context_switch_registers(void)
{
    add(register_thread_a, rank(5), kExpect.fp_shared ? "int_a" : "fpu_a");
    add(fpu_thread_b, rank(6), "fpu_b");
    add(integer_thread_c, rank(7), "int_c");
    wait_finished(3);
    const uint32_t exc_a = PortExcReturn[context_slots[0]];
    const uint32_t exc_b = PortExcReturn[context_slots[1]];
    const uint32_t exc_c = PortExcReturn[context_slots[2]];
    wait_helpers_gone();
    if constexpr (kExpect.fp_shared) {
        check_value("r4-r11 survive a switch inside sleep (int_a, no FPU)", reg_mismatches[0], 0);
        check_value("s0-s31 of the only FPU thread survive preemption by integer-only threads (fpu_b)",
                    reg_mismatches[1], 0);
    } else {
        check_value("s0-s31 survive a switch inside sleep (fpu_a)", reg_mismatches[0], 0);
        check_value("s0-s31 survive preemption mid-computation (fpu_b)", reg_mismatches[1], 0);
    }
    check_value("r4-r11 survive preemption on a basic frame (int_c)", reg_mismatches[2], 0);
    check("every register thread completed rounds",
          reg_rounds[0] == kFpRounds && reg_rounds[1] > 0 && reg_rounds[2] > 0);
    if constexpr (kExpect.fp_shared) {
        check("a float series preempted by integer-only threads matches the reference",
              std::memcmp(&series_result[1], &series_expected[1], sizeof(float)) == 0);
        check("every thread resumes through a basic frame, the FPU thread too, and FPCA stays clear",
              exc_a == kExcReturnBasic && exc_b == kExcReturnBasic && exc_c == kExcReturnBasic &&
                  (fpu_b_control & kControlFpca) == 0);
    } else {
        check("float series computed under preemption match the reference",
              std::memcmp(series_result, series_expected, sizeof series_result) == 0);
        check("FPU threads resume through extended frames, the integer thread through basic ones",
              exc_a == kExcReturnExtended && exc_b == kExcReturnExtended && exc_c == kExcReturnBasic &&
                  (fpu_b_control & kControlFpca) != 0);
    }
}

// ============================================================================
// Two FPU threads at once. fpu_x loads a pattern and spins until fpu_y, more
// urgent, has preempted it, loaded its own pattern and gone to sleep with it
// live. Where each thread has its own floating-point context, fpu_x gets its
// pattern back; where the build shares the FPU among threads it finds fpu_y's,
// by design, which is reported rather than failed.
volatile uint32_t fpu_y_loaded;
uint32_t fpu_x_changed_low;    // of s0-s15
uint32_t fpu_x_changed_high;   // of s16-s31

void fpu_thread_x(void)
{
    uint32_t regs[32];
    for (uint32_t k = 0; k < 32; ++k) {
        regs[k] = register_pattern(8, 0, k);
    }
    fpu_registers_across_preemption(regs, &fpu_y_loaded, 0);
    for (uint32_t k = 0; k < 32; ++k) {
        const uint32_t changed = regs[k] != register_pattern(8, 0, k) ? 1u : 0u;
        (k < 16 ? fpu_x_changed_low : fpu_x_changed_high) += changed;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fpu_thread_y(void)
{
    nap(2);  // fpu_x loads its pattern meanwhile
    uint32_t regs[32];
    for (uint32_t k = 0; k < 32; ++k) {
        regs[k] = register_pattern(9, 0, k);
    }
    fpu_registers_across_sleep(regs, &fpu_y_loaded);
    ZOLKA_SignalSemaphore(&finished);
}

void test_fpu_between_threads(void)
{
    fpu_y_loaded = 0;
    add(fpu_thread_x, rank(8), "fpu_x");
    add(fpu_thread_y, rank(7), "fpu_y");
    wait_finished(2);
    wait_helpers_gone();
    if constexpr (kExpect.fp_shared) {
        Text text;
        text.add("s0-s31 are shared by all threads in this build: another thread changed ")
            .add_uint(fpu_x_changed_high)
            .add(" of s16-s31 and ")
            .add_uint(fpu_x_changed_low)
            .add(" of s0-s15 of a preempted thread");
        info(text.str());
    } else {
        check_value("s0-s31 of a preempted thread survive another thread's FPU use",
                    fpu_x_changed_low + fpu_x_changed_high, 0);
    }
}

// ============================================================================
// Where the FPU is shared, no switch ever asks for an extended frame: every
// slot a thread has used resumes through a basic one.
void test_frames(void)
{
    if constexpr (kExpect.fp_shared) {
        uint32_t used = 0;
        uint32_t extended = 0;
        for (uint32_t slot = 0; slot < zolka::kThreadSlots; ++slot) {
            const uint32_t exc_return = PortExcReturn[slot];
            if (exc_return != 0) {
                ++used;
                extended += (exc_return & kExcReturnFrameTypeBasic) == 0 ? 1u : 0u;
            }
        }
        check("every slot's last EXC_RETURN is for a basic frame", used == zolka::kThreadSlots && extended == 0);
    }
}

} // namespace kernel_test
