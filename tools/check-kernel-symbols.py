#!/usr/bin/python3
"""Checks that the voice kernel's object files define no symbol the linker could share.

Each kernel unit is compiled for its own instruction set. An inline function it emits with
external linkage (a weak symbol) could be picked by the linker for every other unit, putting
wide instructions into code that runs on any CPU. Only the kernel tables may be global.

usage: check-kernel-symbols.py "obj1;obj2;..."
"""
import subprocess
import sys

ALLOWED = {"voicekernel::portableKernel", "voicekernel::avx2Kernel", "voicekernel::avx512Kernel"}


def main():
    objects = [o for arg in sys.argv[1:] for o in arg.split(";") if o]
    if not objects:
        print("no object files given")
        return 2
    bad = []
    for obj in objects:
        out = subprocess.run(["nm", "-C", "--defined-only", obj], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 3:
                continue
            kind, name = parts[1], parts[2]
            if kind.isupper() or kind in ("u", "v", "w"):
                if name not in ALLOWED:
                    bad.append(f"{obj}: {kind} {name}")
    for entry in bad:
        print(entry)
    print(f"{len(objects)} kernel objects, {len(bad)} shared symbols beyond the kernel tables")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
