// Firmware is compiled with -fprofile-arcs as well as trace-pc. GCC's trace-pc
// instrumentation skips basic blocks that hold no statement, so an empty
// `for (;;) {}` or `while (1);` would spin without ever calling the simulated
// CPU's clock, and the board would hang. The arc counters put a statement into
// every such block, which trace-pc then instruments. The counters themselves
// are never written out: these are the profiling runtime's entry points, as
// no-ops.
extern "C" {
void __gcov_init(void*) {}
void __gcov_exit(void) {}
void __gcov_merge_add(void*, unsigned) {}
}
