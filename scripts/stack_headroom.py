#!/usr/bin/env python3
"""Stack headroom of a chip image's threads, from the image's own code.

    stack_headroom.py --elf prog.elf --stack-bytes-object threads.cpp.obj
                      [--report out.txt] [--check PERCENT]

Every thread runs on a stack of the build's size (the kernel's stack_words),
and every interrupt handler runs on the stack of the thread it interrupts
(threads and handlers share the main stack pointer). The worst a thread can
need is therefore the deepest call path from its entry, plus every handler
that can nest on top of it (each with the exception frame the core pushes).

The figures come from the linked image's disassembly: each function's frame
is what its code pushes and subtracts from sp; its callees are its bl/b
targets. Indirect calls made by the kernel's periodic-event dispatch go to
the handlers the program registers with ZOLKA_AddPeriodicEvent; any other
indirect call may go to any function whose address the image holds that is
not a thread entry or an interrupt handler.

Threads are the functions handed to ZOLKA_AddThread, where the call's first
argument is a constant; a thread entry read from a table is not found that
way, so every function whose address the image holds and that is not an
interrupt handler is checked as if it were a thread.

With --check, exits 1 when a thread's worst case comes within PERCENT % of
its stack (or cannot be bounded: recursion, a stack pointer moved by a
register), after printing the report.
"""
import argparse
import re
import subprocess
import sys

TOOL_PREFIX = "arm-none-eabi-"
# Extended exception frame (r0-r3, r12, lr, pc, xPSR, s0-s15, FPSCR, a
# reserved word) plus the word the core may add to align sp to 8 bytes.
EXCEPTION_FRAME_BYTES = 26 * 4 + 4


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def register_count(text):
    """Registers named in a push/pop list such as {r4, r5, r6, lr} or {s16-s31}."""
    count = 0
    for item in text.strip("{} ").split(","):
        item = item.strip()
        m = re.fullmatch(r"([rsd])(\d+)-[rsd](\d+)", item)
        if m:
            count += int(m.group(3)) - int(m.group(2)) + 1
        elif item:
            count += 1
    return count


class Function:
    def __init__(self, name, address):
        self.name = name
        self.address = address
        self.frame = 0
        self.dynamic = False
        self.calls = set()          # addresses called directly (bl, b to another function)
        self.indirect = False       # blx/bx through a register
        self.args_at_call = {}      # callee address -> [constants r0 may hold, r1 may hold]


# A failed assertion or an abort stops the board; the stack its message needs
# is not counted against the thread that failed.
ENDS_THE_PROGRAM = {"__assert_func", "abort", "_exit"}
NOT_CONDITIONAL = {"movs", "lsls", "muls", "bics", "teq", "mls", "vmls"}
CONDITIONS = ("eq", "ne", "cs", "hs", "cc", "lo", "mi", "pl", "vs", "vc", "hi", "ls", "ge", "lt", "gt", "le")


def constant(held, words):
    """The value of a register's constant: a number, or the word at a literal pool address."""
    if held is None:
        return None
    kind, value = held
    return words.get(value) if kind == "literal" else value


def read_image(elf):
    symbols = {}
    for line in run(TOOL_PREFIX + "readelf", "-sW", elf).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[3] == "FUNC" and fields[6] != "UND":
            symbols.setdefault(int(fields[1], 16) & ~1, int(fields[2]))

    words = {}
    # Constant words: literal pools in the code and every loaded data section.
    dump = run(TOOL_PREFIX + "objdump", "-s", "-j", ".isr_vector", "-j", ".rodata", "-j", ".data", elf)
    for line in dump.splitlines():
        m = re.match(r"^ ([0-9a-f]{4,8}) ((?:[0-9a-f]{2,8} ?){1,4})", line)
        if not m:
            continue
        base = int(m.group(1), 16)
        for i, chunk in enumerate(m.group(2).split()):
            if len(chunk) == 8:
                words[base + 4 * i] = int.from_bytes(bytes.fromhex(chunk), "little")

    functions = {}
    pools = {}                  # literal pool word -> the function it follows
    current = None
    held = {}
    disassembly = run(TOOL_PREFIX + "objdump", "-d", "--no-show-raw-insn", elf)
    for line in disassembly.splitlines():
        m = re.match(r"^([0-9a-f]{8}) <(.+)>:$", line)
        if m:
            address = int(m.group(1), 16)
            current = functions.setdefault(address, Function(m.group(2), address))
            held = {}
            continue
        m = re.match(r"^\s+([0-9a-f]+):\s+(\S+)\s*(.*)$", line)
        if not m or current is None:
            continue
        here, op, operands = int(m.group(1), 16), m.group(2), m.group(3)
        if op == ".word":
            words[here] = int(operands.split()[0], 16)
            pools[here] = current.address
            continue
        core = re.sub(r"\.[nw]$", "", op)
        # The mnemonic without its condition; some mnemonics merely end in
        # the letters of one (movs, lsls, teq).
        base_op = core if core in NOT_CONDITIONAL else re.sub(r"(" + "|".join(CONDITIONS) + r"|al)$", "", core)
        if base_op in ("push", "stmdb", "stmfd") and (base_op == "push" or operands.startswith("sp!")):
            current.frame += 4 * register_count(operands[operands.index("{"):operands.index("}") + 1])
        elif base_op == "vpush":
            regs = operands[operands.index("{"):operands.index("}") + 1]
            current.frame += (8 if "d" in regs else 4) * register_count(regs)
        elif base_op in ("sub", "subw") and re.match(r"sp, (sp, )?#", operands):
            current.frame += int(re.search(r"#(\d+)", operands).group(1))
        elif base_op in ("sub", "subw") and operands.startswith("sp,"):
            current.dynamic = True
        elif base_op == "str" and re.search(r"\[sp, #-(\d+)\]!", operands):
            current.frame += int(re.search(r"\[sp, #-(\d+)\]!", operands).group(1))
        if base_op in ("bl", "b", "blx") and re.match(r"[0-9a-f]+ <", operands):
            target = int(operands.split()[0], 16)
            if base_op != "b" or not re.search(r"<" + re.escape(current.name) + r"(\+0x[0-9a-f]+)?>", operands):
                current.calls.add(target)
                site = current.args_at_call.setdefault(target, [set(), set()])
                site[0].update(held.get("r0", {None}))
                site[1].update(held.get("r1", {None}))
        elif base_op in ("blx", "bx") and re.fullmatch(r"r\d+|ip", operands) or \
                base_op == "ldr" and operands.startswith("pc,") and not operands.startswith("pc, [sp]"):
            current.indirect = True
        # Constants held in registers (loaded from a literal pool, or copied),
        # so the first argument of a call can be read when it is a constant.
        lit = re.match(r"(r\d+|ip), \[pc, #\d+\]\s+@ \(([0-9a-f]+)", operands)
        imm = re.match(r"(r\d+|ip), #(\d+)", operands)
        copy = re.fullmatch(r"(r\d+|ip), (r\d+|ip)", operands)
        written = re.match(r"(r\d+|ip)\b", operands)
        conditional = base_op != core
        if base_op == "ldr" and lit:
            value = {("literal", int(lit.group(2), 16))}
            held[lit.group(1)] = (held.get(lit.group(1), set()) | value) if conditional else value
        elif base_op in ("mov", "movs", "movw") and imm:
            value = {("number", int(imm.group(2)))}
            held[imm.group(1)] = (held.get(imm.group(1), set()) | value) if conditional else value
        elif base_op in ("mov", "movs") and copy:
            value = held.get(copy.group(2), set())
            held[copy.group(1)] = (held.get(copy.group(1), set()) | value) if conditional else set(value)
        elif written and base_op not in ("str", "strb", "strh", "strd", "cmp", "cmn", "tst", "teq", "push",
                                         "b", "bl", "blx", "bx", "cbz", "cbnz", "it", "ite", "itt", "itte",
                                         "ittt", "iteee", "itee", "ittee", "vmov", "vstr", "msr"):
            held.pop(written.group(1), None)
        if base_op in ("bl", "blx"):
            for r in ("r0", "r1", "r2", "r3", "ip", "lr"):
                held.pop(r, None)
    for f in functions.values():
        f.args_at_call = {callee: [{constant(a, words) for a in arg} for arg in site]
                          for callee, site in f.args_at_call.items()}
    return symbols, words, pools, functions


def mangled_parameters(name):
    """The parameter types of a mangled C++ function name (_Z3fooii -> "ii"), or None."""
    m = re.match(r"_Z(?:L)?(\d+)", name)
    if not m:
        return None
    return name[m.end() + int(m.group(1)):]


def fits(caller, candidate):
    """Whether a C++ caller that takes function pointers may call the candidate
    through one: the candidate's parameters must be those of one of them."""
    pointer_types = re.findall(r"PF.(.*?)E", mangled_parameters(caller) or "")
    params = mangled_parameters(candidate)
    if not pointer_types or params is None:
        return True
    return params in pointer_types


def library_ranges(map_file):
    """Address ranges of the image's input sections that come from libraries (libc, libgcc)."""
    ranges = []
    pending = None
    with open(map_file) as lines:
        for line in lines:
            m = re.match(r"^ (\.(?:text|rodata|data)\S*)\s*$", line)
            if m:
                pending = m.group(1)
                continue
            m = re.match(r"^ (?:(\.(?:text|rodata|data)\S*))?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)$", line)
            if m and (m.group(1) or pending) and ".a(" in m.group(4):
                start, size = int(m.group(2), 16), int(m.group(3), 16)
                if size:
                    ranges.append((start, start + size))
            pending = None
    return ranges


def analyse(elf, map_file, facts):
    symbols, words, pools, functions = read_image(elf)
    by_name = {f.name: f for f in functions.values()}
    function_starts = set(functions)
    libraries = library_ranges(map_file)

    def in_library(address):
        return any(lo <= address < hi for lo, hi in libraries)

    # Functions whose address the image holds: in a function's literal pool
    # (that function hands it on) or in a data table, of our code or of the
    # libraries'.
    held_by_us, held_in_our_data, held_in_library_data = set(), set(), set()
    held_by_function = {}
    for where, w in words.items():
        if not (w & 1 and (w & ~1) in function_starts):
            continue
        target = w & ~1
        holder = pools.get(where)
        if not in_library(where):
            held_by_us.add(target)
        if holder is not None:
            held_by_function[holder] = held_by_function.get(holder, frozenset()) | {target}
        elif in_library(where):
            held_in_library_data.add(target)
        else:
            held_in_our_data.add(target)

    not_on_thread_stacks = {f.address for f in functions.values() if f.name in ("Reset_Handler", "Default_Handler")}

    def call_sites(kernel_call):
        """The constant arguments of every call to a function of that name (any overload)."""
        mangled = f"_Z{len(kernel_call)}{kernel_call}"
        targets = {f.address for f in functions.values()
                   if f.name == kernel_call or f.name.startswith(mangled)}
        return [site for f in functions.values() for t in targets if t in f.calls
                for site in [f.args_at_call.get(t, [{None}, {None}])]]

    def registered(kernel_call):
        found, unresolved = set(), False
        for r0, _ in call_sites(kernel_call):
            if not r0 or None in r0:
                unresolved = True
            found |= {a & ~1 for a in r0 if a is not None and a & ~1 in function_starts}
        return found, unresolved

    # Interrupt priorities (the 3 implemented bits of the priority byte; a
    # lower number preempts a higher one). Reset value 0 for interrupts; the
    # kernel's tick and switch at the build's priorities; an interrupt given
    # one constant priority by Interrupt_setPriority has it; one given several
    # or an unknown one is taken as a level of its own.
    set_priority = {}
    for r0, r1 in call_sites("Interrupt_setPriority"):
        for number in r0:
            levels = {None if p is None else (p & 0xFF) >> 5 for p in r1}
            set_priority.setdefault(number, set()).update(levels)
    unknown_level = iter(range(100, 1000))

    def level_of(exception_number, default):
        levels = set_priority.get(exception_number, set()) | set_priority.get(None, set())
        if not levels:
            return default
        return levels.pop() if len(levels) == 1 and None not in levels else next(unknown_level)

    handlers = {}   # handler address -> priority level
    for number in range(2, 64):
        w = words.get(4 * number)
        if not (w and w & 1 and (w & ~1) in function_starts) or (w & ~1) in not_on_thread_stacks:
            continue
        default = {14: facts["switch_priority"], 15: facts["tick_priority"]}.get(number, 0)
        handlers[w & ~1] = level_of(number, default)
    aperiodic_unresolved = False
    for r0, r1 in call_sites("ZOLKA_AddAPeriodicEvent"):
        if not r0 or None in r0:
            aperiodic_unresolved = True
        level = r1.copy().pop() if len(r1) == 1 and None not in r1 else next(unknown_level)
        for a in r0:
            if a is not None and a & ~1 in function_starts:
                handlers[a & ~1] = level if a & ~1 not in handlers else next(unknown_level)

    periodic, periodic_unresolved = registered("ZOLKA_AddPeriodicEvent")
    threads, threads_unresolved = registered("ZOLKA_AddThread")
    ours = held_by_us - not_on_thread_stacks
    if periodic_unresolved:
        periodic |= ours - threads - set(handlers)
    if aperiodic_unresolved:
        for a in ours - threads - set(handlers):
            handlers[a] = next(unknown_level)
    thread_candidates = threads | (ours - set(handlers) - periodic)
    dispatch = by_name.get("ZOLKA_RunPeriodicEvents")
    never_called_indirectly = threads | set(handlers) | not_on_thread_stacks

    memo, problems, notes, deepest_callee = {}, {}, set(), {}

    def depth(address, trail=(), handed_down=frozenset()):
        """Deepest stack below a function's entry; handed_down are the functions
        whose addresses its callers hold, which its indirect calls may reach."""
        handed_down = handed_down | held_by_function.get(address, frozenset())
        key = (address, handed_down)
        if key in memo:
            return memo[key]
        f = functions.get(address)
        if f is None:
            return 0
        if address in trail:
            cycle = trail[trail.index(address):] + (address,)
            text = " -> ".join(functions[a].name for a in cycle)
            if all(in_library(a) for a in cycle):
                # The C library's stdio calls back into itself through its
                # own tables (flush, then write); its depth is counted once.
                notes.add("recursion in the C library counted once: " + text)
            else:
                problems.setdefault("recursion", set()).add(text)
            return 0
        if f.name in ENDS_THE_PROGRAM:
            memo[key] = f.frame
            return f.frame
        if f.dynamic:
            problems.setdefault("stack pointer moved by a register", set()).add(f.name)
        callees = set(f.calls)
        if f.indirect:
            if dispatch is not None and address == dispatch.address:
                callees |= periodic
            elif in_library(address):
                # The C library calls back only what the library itself hands on.
                callees |= {c for c in handed_down | held_in_library_data if in_library(c)} - never_called_indirectly
            else:
                candidates = (handed_down | held_in_our_data) - never_called_indirectly
                callees |= {c for c in candidates if not in_library(c) and fits(f.name, functions[c].name)}
        deepest, via = 0, None
        for c in callees:
            d = depth(c, trail + (address,), handed_down)
            if d > deepest or via is None:
                deepest, via = d, (c, handed_down | held_by_function.get(c, frozenset()))
        memo[key] = f.frame + deepest
        deepest_callee[key] = via
        return memo[key]

    def path(address):
        steps, key = [], (address, held_by_function.get(address, frozenset()))
        while key is not None and key[0] in functions and len(steps) < 64:
            steps.append(f"{functions[key[0]].name} {functions[key[0]].frame}")
            key = deepest_callee.get(key)
        return " > ".join(steps)

    handler_rows = sorted(((depth(h) + EXCEPTION_FRAME_BYTES, functions[h].name, level)
                           for h, level in handlers.items()), reverse=True)
    thread_rows = sorted(((depth(t), functions[t].name, t in threads) for t in thread_candidates), reverse=True)
    if thread_rows:
        notes.add("deepest path: " + path(by_name[thread_rows[0][1]].address))
    return thread_rows, handler_rows, problems, notes, threads_unresolved


def kernel_facts(threads_object):
    """Each thread's stack size and the tick's and the switch's priorities, as
    the kernel build was compiled with them (zolkaStackFacts)."""
    dump = run(TOOL_PREFIX + "objdump", "-s", "-j", ".rodata.zolkaStackFacts", threads_object)
    m = re.search(r"^ 0000 ([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8})", dump, re.M)
    if not m:
        sys.exit(f"stack_headroom: no zolkaStackFacts in {threads_object}")
    values = [int.from_bytes(bytes.fromhex(g), "little") for g in m.groups()]
    return dict(zip(("stack_bytes", "tick_priority", "switch_priority"), values))


def demangle(names):
    if not names:
        return {}
    out = subprocess.run([TOOL_PREFIX + "c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--elf", required=True)
    parser.add_argument("--kernel-object", required=True, help="the image's rtos/threads.cpp object")
    parser.add_argument("--map", help="the image's link map (default: the .elf's name with .map)")
    parser.add_argument("--report")
    parser.add_argument("--check", type=float, metavar="PERCENT")
    args = parser.parse_args()

    facts = kernel_facts(args.kernel_object)
    stack = facts["stack_bytes"]
    map_file = args.map or re.sub(r"\.elf$", "", args.elf) + ".map"
    thread_rows, handler_rows, problems, notes, threads_unresolved = analyse(args.elf, map_file, facts)
    # Handlers of one priority level do not preempt each other: at most one
    # per level is on a thread's stack at once, the deepest of each.
    deepest_per_level = {}
    for bytes_, _, level in handler_rows:
        deepest_per_level[level] = max(deepest_per_level.get(level, 0), bytes_)
    nesting = sum(deepest_per_level.values())
    names = demangle([n for _, n, _ in thread_rows] + [n for _, n, _ in handler_rows])
    image = args.elf.rsplit("/", 1)[-1]

    lines = [f"{image}: thread stack {stack} B; handlers nesting on a thread: {nesting} B"]
    for bytes_, name, level in handler_rows:
        where = f"priority {level}" if level < 8 else "priority not known"
        lines.append(f"  handler {names[name]} ({where}): {bytes_} B with its exception frame")
    worst = 0.0
    for bytes_, name, listed in thread_rows:
        total = bytes_ + nesting
        share = 100.0 * total / stack
        worst = max(worst, share)
        kind = "thread" if listed else "entry"
        lines.append(f"  {kind} {names[name]}: {bytes_} B + {nesting} B = {total} B, {share:.0f}% of the stack")
    if threads_unresolved:
        lines.append("  (some threads are added from tables: every function whose address the image holds "
                     "is checked as an entry)")
    for note in sorted(notes):
        lines.append(f"  ({note})")
    for kind, where in sorted(problems.items()):
        for w in sorted(where):
            lines.append(f"  cannot bound: {kind}: {w}")
    report = "\n".join(lines) + "\n"
    if args.report:
        with open(args.report, "w") as out:
            out.write(report)
    sys.stdout.write(report)
    sys.stdout.flush()

    if args.check is not None:
        failed = problems or worst > 100.0 - args.check
        if failed:
            print(f"{image}: a thread comes within {args.check:g}% of its {stack} B stack "
                  f"(worst case {worst:.0f}%)" if not problems else f"{image}: stack use cannot be bounded",
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
