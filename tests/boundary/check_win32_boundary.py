#!/usr/bin/env python3
"""The 32-bit Windows boundary, checked from the generated code.

Builds the export layer for i686-w64-mingw32 (tests/boundary/win32: the real library/r13_exports.*
over a stand-in for the Qt runtime, and a caller that declares the exports itself with the host's
conventions), then reads, with the cross toolchain's objdump:
  - the DLL's export table: exactly the five exports and R13LastError, by undecorated name;
  - each export's code: which argument registers it reads, which stack arguments it reads, and how
    many bytes its returns remove;
  - the caller's code: where it puts each argument, and how many bytes it expects the export to
    remove (the count that leaves its own stack balanced).
check_win32_wine.py runs the same programs under 32-bit Wine.

Usage: check_win32_boundary.py SOURCE_DIR WORK_DIR. Exit 0 passed, 1 failed, 77 toolchain missing.
"""

import os
import re
import shutil
import subprocess
import sys
from dataclasses import dataclass

TRIPLET = "i686-w64-mingw32"
# The binutils' output is read as text: in their own words, whatever the tests' language is.
BINUTILS_ENV = dict(os.environ, LC_ALL="C")
SKIPPED = 77

# The host's conventions. Register: first argument in EAX, second in EDX, third in ECX, nothing on
# the stack, plain return. SetEmpresa: stdcall, the 64-bit double on the stack, 8 bytes removed by
# the callee. LibExit and R13LastError take nothing.


@dataclass(frozen=True)
class Export:
    name: str
    registers_read: frozenset  # argument registers the export reads (the ignored ones it need not)
    byte_flag: str | None  # a register of which only the low byte counts (the modal flag)
    stack_arguments: frozenset  # (offset, size) of arguments read from the caller's stack
    removed: int  # bytes the export's return removes from the stack


EXPORTS = [
    # DBSyncXE(ignored in EAX, ignored in EDX, connection text in ECX)
    Export("DBSyncXE", frozenset({"ecx"}), None, frozenset(), 0),
    # SetEmpresa(company code: 8-byte double on the stack), stdcall
    Export("SetEmpresa", frozenset(), None, frozenset({(0, 8)}), 8),
    # Ex_F_RMapeamentoDesossaV6/V7(ignored in EAX, modal flag: one byte in DL)
    Export("Ex_F_RMapeamentoDesossaV6", frozenset({"edx"}), "edx", frozenset(), 0),
    Export("Ex_F_RMapeamentoDesossaV7", frozenset({"edx"}), "edx", frozenset(), 0),
    Export("LibExit", frozenset(), None, frozenset(), 0),
    Export("R13LastError", frozenset(), None, frozenset(), 0),
]


@dataclass(frozen=True)
class Call:
    export: str
    registers: dict  # register -> value the caller puts there (a number or a symbol name)
    stack_bytes: int  # bytes of arguments the caller puts on the stack
    removed: int  # bytes the caller expects the export to remove


# The values are boundary_caller.c's own: ignored pointers 0x0A0A0A0A and 0x0D0D0D0D, the modal
# flag 0x80 for variant 7 and 0 for variant 6.
CALLS = [
    Call("DBSyncXE", {"eax": 0x0A0A0A0A, "edx": 0x0D0D0D0D, "ecx": "_connectionText"}, 0, 0),
    Call("SetEmpresa", {}, 8, 8),
    Call("Ex_F_RMapeamentoDesossaV7", {"eax": 0x0A0A0A0A, "edx": 0x80}, 0, 0),
    Call("Ex_F_RMapeamentoDesossaV6", {"eax": 0x0A0A0A0A, "edx": 0}, 0, 0),
    Call("LibExit", {}, 0, 0),
]

# ---------------------------------------------------------------------------------------------
# Reading Intel-syntax disassembly.

REGISTERS = {
    "eax": ("eax", 32), "ax": ("eax", 16), "al": ("eax", 8), "ah": ("eax", 8.5),
    "ebx": ("ebx", 32), "bx": ("ebx", 16), "bl": ("ebx", 8), "bh": ("ebx", 8.5),
    "ecx": ("ecx", 32), "cx": ("ecx", 16), "cl": ("ecx", 8), "ch": ("ecx", 8.5),
    "edx": ("edx", 32), "dx": ("edx", 16), "dl": ("edx", 8), "dh": ("edx", 8.5),
    "esi": ("esi", 32), "edi": ("edi", 32), "ebp": ("ebp", 32), "esp": ("esp", 32),
}
SCRATCH = {"eax", "ecx", "edx"}  # not preserved across a call
SIZES = {"BYTE": 1, "WORD": 2, "DWORD": 4, "QWORD": 8, "TBYTE": 10}
WRITE_ONLY = {"mov", "movzx", "movsx", "lea", "pop"} | {f"set{c}" for c in
                                                        ("e", "ne", "z", "nz", "a", "ae", "b", "be", "g", "ge", "l", "le")}
READ_ONLY = {"test", "cmp", "push", "fld", "fild", "fstp", "fst", "fistp"}


@dataclass
class Instruction:
    address: int
    mnemonic: str
    operands: list

    def registers(self, operand):
        """(register, width) of a register operand, or None."""
        return REGISTERS.get(operand)

    def memory(self, operand):
        """(base register, displacement, size) of a memory operand, or None."""
        m = re.match(r"(?:(\w+) PTR )?(?:\w+:)?\[([^\]]*)\]", operand)
        if not m:
            return None
        size = SIZES.get(m.group(1) or "", 0)
        parts = re.findall(r"([+-]?)([\w*]+)", m.group(2))
        base, displacement = None, 0
        for sign, part in parts:
            if part.startswith("0x") or part.isdigit():
                displacement += (-1 if sign == "-" else 1) * int(part, 0)
            elif part in REGISTERS and base is None:
                base = part
        return base, displacement, size

    def address_registers(self):
        """Registers read to form the addresses of memory operands."""
        found = set()
        for operand in self.operands:
            m = re.search(r"\[([^\]]*)\]", operand)
            if m:
                found |= {REGISTERS[r][0] for r in re.findall(r"[a-z]+", m.group(1)) if r in REGISTERS}
        return found

    def reads(self):
        """(register, width) pairs this instruction reads, address registers included."""
        if self.mnemonic in ("xor", "sub") and len(self.operands) == 2 and self.operands[0] == self.operands[1]:
            return set()  # zeroing idiom
        # The destination is read too, unless the instruction only writes it.
        sources = self.operands[1:] if self.mnemonic in WRITE_ONLY else self.operands
        found = {self.registers(o) for o in sources if self.registers(o)}
        return found | {(r, 32) for r in self.address_registers()}

    def written(self):
        """The full register this instruction writes, if any."""
        if self.mnemonic in READ_ONLY or not self.operands:
            return None
        reg = self.registers(self.operands[0])
        return reg[0] if reg else None


def disassemble(path):
    """Labels (address -> name) and instructions (in address order) of a PE file."""
    out = subprocess.run([f"{TRIPLET}-objdump", "-d", "-M", "intel", "--no-show-raw-insn", path],
                         check=True, capture_output=True, text=True, env=BINUTILS_ENV).stdout
    labels, instructions = {}, []
    for line in out.splitlines():
        m = re.match(r"^([0-9a-f]+) <([^>]+)>:$", line)
        if m:
            labels[int(m.group(1), 16)] = m.group(2)
            continue
        m = re.match(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$", line)
        if m:
            text = re.sub(r"\s*<[^>]*>$", "", m.group(3)).strip()
            operands = [o.strip() for o in re.split(r",(?![^\[]*\])", text)] if text else []
            instructions.append(Instruction(int(m.group(1), 16), m.group(2), operands))
    return labels, instructions


def body(labels, instructions, name):
    """The instructions of the function labelled name, up to the next label."""
    start = next((a for a, n in labels.items() if n == name), None)
    if start is None:
        return []
    end = min((a for a in labels if a > start), default=float("inf"))
    return [i for i in instructions if start <= i.address < end]


def ret_bytes(instruction):
    return int(instruction.operands[0], 0) if instruction.operands else 0


# ---------------------------------------------------------------------------------------------
# What an export does with its arguments.


def export_facts(code, cold):
    """Argument registers read before written (up to the first call), stack arguments read,
    bytes removed by each return, how the low byte of each argument register is used, and whether
    the stack is realigned to 16 bytes before the first call (if there is one)."""
    registers_read, stack_arguments, removed = set(), set(), set()
    written = set()
    # Offsets from the stack pointer at entry (the return address at 0); None once the stack is
    # realigned (and esp, -16), after which the arguments are reached through the register that
    # kept their address (lea REG, [esp+N] before the realignment).
    esp, ebp = 0, None
    pointers = {}  # register -> offset it points to
    realigned = False
    before_call = True
    holders = {r: {r} for r in SCRATCH}  # argument register -> registers holding its copy
    uses = {r: set() for r in SCRATCH}  # widths in which each argument register's value is used
    for ins in code:
        if ins.mnemonic == "call":
            before_call = False
            for held in holders.values():
                held -= SCRATCH
            for register in SCRATCH:
                pointers.pop(register, None)
            continue
        if ins.mnemonic.startswith("j"):
            continue
        for reg, width in ins.reads():
            if before_call and reg in SCRATCH and reg not in written:
                registers_read.add(reg)
            for argument, held in holders.items():
                copy = ins.mnemonic == "mov" and width == 32 and ins.registers(ins.operands[0])
                if reg in held and not copy:
                    uses[argument].add(width)
        for operand in ins.operands if ins.mnemonic != "lea" else []:  # lea reads no memory
            memory = ins.memory(operand)
            if not memory:
                continue
            base, displacement, size = memory
            offset = None
            if base == "esp" and before_call and esp is not None:
                offset = esp + displacement
            elif base == "ebp" and ebp is not None:
                offset = ebp + displacement
            elif base in pointers:
                offset = pointers[base] + displacement
            if offset is not None and offset >= 4:
                stack_arguments.add((offset - 4, size))
        target = ins.written()
        if target in pointers:
            del pointers[target]
        if ins.mnemonic == "lea" and target and esp is not None:
            base, displacement, _ = ins.memory(ins.operands[1])
            if base == "esp":
                pointers[target] = esp + displacement
        for argument, held in holders.items():
            source = ins.registers(ins.operands[1]) if len(ins.operands) == 2 else None
            if ins.mnemonic == "mov" and source and source[1] == 32 and source[0] in held and target:
                held.add(target)
            elif target in held:
                held.discard(target)
        if target:
            written.add(target)
        if ins.mnemonic == "and" and ins.operands == ["esp", "0xfffffff0"]:
            realigned = realigned or before_call
            esp = None
        elif esp is None:
            pass
        elif ins.mnemonic == "push":
            esp -= 4
        elif ins.mnemonic == "pop":
            esp += 4
        elif ins.mnemonic in ("sub", "add") and ins.operands[0] == "esp" and ins.operands[1].startswith("0x"):
            esp += (-1 if ins.mnemonic == "sub" else 1) * int(ins.operands[1], 0)
        elif ins.mnemonic == "mov" and ins.operands == ["ebp", "esp"]:
            ebp = esp
        elif ins.mnemonic == "leave":
            ebp = None
        if ins.mnemonic == "ret":
            removed.add(ret_bytes(ins))
    removed |= {ret_bytes(i) for i in cold if i.mnemonic == "ret"}
    # A function that calls nothing keeps no aligned data on the stack: it needs no realignment.
    realigned = realigned or before_call
    return registers_read, stack_arguments, removed, uses, realigned


def check_exports(dll, failures):
    out = subprocess.run([f"{TRIPLET}-objdump", "-p", dll], check=True, capture_output=True, text=True,
                         env=BINUTILS_ENV).stdout
    if "file format pei-i386" not in out or not re.search(r"Magic\s+010b\s+\(PE32\)", out):
        failures.append(f"{dll}: não é uma DLL de 32 bits (PE32, i386)")
    image_base = int(re.search(r"ImageBase\s+([0-9a-f]+)", out).group(1), 16)
    rvas = {int(i): int(r, 16) for i, r in re.findall(r"\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-f]+) Export RVA", out)}
    names_part = out.split("[Ordinal/Name Pointer] Table", 1)[1] if "[Ordinal/Name Pointer] Table" in out else ""
    names = {name: int(i) for i, name in re.findall(r"^\s*\[\s*(\d+)\] (\S+)$", names_part, re.M)}

    wanted = {e.name for e in EXPORTS}
    print(f"export table of {os.path.basename(dll)}: {', '.join(sorted(names))}")
    if set(names) != wanted:
        failures.append(f"export table: expected exactly {sorted(wanted)}, found {sorted(names)}")

    labels, instructions = disassemble(dll)
    for export in EXPORTS:
        if export.name not in names:
            continue
        address = image_base + rvas[names[export.name]]
        symbol = labels.get(address)
        if symbol is None:
            failures.append(f"{export.name}: no code at the exported address {address:#x}")
            continue
        code = body(labels, instructions, symbol)
        cold = body(labels, instructions, symbol + ".cold")
        registers_read, stack_arguments, removed, uses, realigned = export_facts(code, cold)
        print(f"  {export.name}: reads {sorted(registers_read) or 'no register'}, "
              f"stack arguments {sorted(stack_arguments) or 'none'}, returns with ret {sorted(removed)}, "
              f"{'realigns the stack to 16 bytes or calls nothing' if realigned else 'keeps the caller’s stack alignment'}")
        if not realigned:
            failures.append(f"{export.name}: does not realign the stack to 16 bytes before its first call; "
                            f"the host may call with 4")
        if registers_read != export.registers_read:
            failures.append(f"{export.name}: reads the argument registers {sorted(registers_read)}, "
                            f"the convention gives {sorted(export.registers_read)}")
        if stack_arguments != export.stack_arguments:
            failures.append(f"{export.name}: reads the stack arguments {sorted(stack_arguments)} (offset, bytes), "
                            f"the convention gives {sorted(export.stack_arguments)}")
        if removed != {export.removed}:
            failures.append(f"{export.name}: its returns remove {sorted(removed)} bytes, the convention {export.removed}")
        if export.byte_flag:
            widths = uses[export.byte_flag]
            if widths != {8}:
                failures.append(f"{export.name}: uses the modal flag's register in widths {sorted(widths)} "
                                f"bits; only its low byte (DL) carries the flag")


# ---------------------------------------------------------------------------------------------
# Where the host's caller puts the arguments.


def caller_facts(code, removed_by_callee):
    """Register values set before the call, bytes of arguments on the stack at the call, and
    whether the function's stack is balanced at its end if the callee removes the given bytes."""
    values, esp, pushed, at_call = {}, 0, 0, None
    for ins in code:
        if ins.mnemonic in ("call", "jmp"):
            at_call = (dict(values), pushed)
            if ins.mnemonic == "jmp":
                # A tail call: the export returns straight to our own caller, so it must remove
                # what this function's return would, which is nothing.
                return at_call, esp == 0 and removed_by_callee == 0
            esp += removed_by_callee
            continue
        if ins.mnemonic == "ret":
            return at_call, esp == 0
        target = ins.written()
        if ins.mnemonic == "mov" and target and target in REGISTERS and len(ins.operands) == 2:
            source = ins.operands[1]
            values[target] = int(source, 0) if re.fullmatch(r"0x[0-9a-f]+|\d+", source) else source
        elif ins.mnemonic == "xor" and ins.operands[0] == ins.operands[1] and target:
            values[target] = 0
        if ins.mnemonic == "push":
            esp -= 4
            pushed += 4
        elif ins.mnemonic == "pop":
            esp += 4
        elif ins.mnemonic in ("sub", "add") and ins.operands[0] == "esp":
            esp += (-1 if ins.mnemonic == "sub" else 1) * int(ins.operands[1], 0)
        destination = ins.memory(ins.operands[0]) if ins.operands else None
        if destination and destination[0] == "esp" and at_call is None:
            pushed = max(pushed, destination[1] + destination[2])  # stored into the outgoing arguments
    return at_call, False


def symbols(path):
    out = subprocess.run([f"{TRIPLET}-nm", path], check=True, capture_output=True, text=True, env=BINUTILS_ENV).stdout
    return {int(a, 16): n for a, _, n in (line.split() for line in out.splitlines() if len(line.split()) == 3)}


def check_caller(exe, failures):
    labels, instructions = disassemble(exe)
    names = symbols(exe)
    for call in CALLS:
        code = body(labels, instructions, f"_call_{call.export}")
        if not code:
            failures.append(f"caller: no function _call_{call.export}")
            continue
        balanced_with = [n for n in (0, 4, 8, 12) if caller_facts(code, n)[1]]
        at_call, _ = caller_facts(code, call.removed)
        values, stack_bytes = at_call
        values = {r: names.get(v, v) if isinstance(v, int) and v > 0xFFFF else v for r, v in values.items()}
        shown = {r: hex(v) if isinstance(v, int) else v for r, v in values.items()}
        print(f"  caller of {call.export}: registers {shown or 'none'}, {stack_bytes} bytes on the stack, "
              f"expects the callee to remove {balanced_with} bytes")
        for register, value in call.registers.items():
            if values.get(register) != value:
                failures.append(f"caller of {call.export}: {register} holds {values.get(register)!r} at the call, "
                                f"the convention puts {value!r} there")
        if stack_bytes != call.stack_bytes:
            failures.append(f"caller of {call.export}: {stack_bytes} bytes of arguments on the stack, "
                            f"the convention {call.stack_bytes}")
        if balanced_with != [call.removed]:
            failures.append(f"caller of {call.export}: its stack balances if the callee removes {balanced_with} "
                            f"bytes, the convention {call.removed}")


def main():
    source, work = sys.argv[1], sys.argv[2]
    tools = [f"{TRIPLET}-g++-posix", f"{TRIPLET}-gcc-posix", f"{TRIPLET}-objdump", f"{TRIPLET}-nm"]
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print(f"SKIPPED: the 32-bit Windows cross toolchain is missing ({', '.join(missing)}); "
              f"scripts/install-deps.sh installs g++-mingw-w64-i686-posix and binutils-mingw-w64-i686")
        return SKIPPED

    project = os.path.join(source, "tests", "boundary", "win32")
    toolchain = os.path.join(source, "cmake", "i686-w64-mingw32.cmake")
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    subprocess.run(["cmake", "-S", project, "-B", work, *generator, f"-DCMAKE_TOOLCHAIN_FILE={toolchain}",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", work], check=True, stdout=subprocess.DEVNULL)

    failures = []
    check_exports(os.path.join(work, "r13.dll"), failures)
    check_caller(os.path.join(work, "boundary_caller.exe"), failures)
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
