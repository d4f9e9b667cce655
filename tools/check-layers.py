#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header from a room above its own.

The rooms, top to bottom: ui, plugin, assistant, then presets and drums side by side, synth, core.
A room may include its own headers and those of any room below it; presets and drums, on one
level, may not include each other. The one upward include is the processor creating its editor,
which JUCE's createEditor() requires."""
import pathlib
import re
import sys

LEVEL = {"core": 0, "synth": 1, "presets": 2, "drums": 2, "assistant": 3, "plugin": 4, "ui": 5}
ALLOWED = {("src/plugin/PluginProcessor.cpp", "ui/VelmoraEditor.h")}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        room = path.relative_to(src).parts[0]
        if room not in LEVEL:
            faults.append(f"{rel}: not in any room ({', '.join(LEVEL)})")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            target_room = target.split("/")[0]
            if "/" not in target or target_room not in LEVEL:
                faults.append(f"{rel}:{number}: includes \"{target}\", which names no room")
            elif target_room == room or (rel, target) in ALLOWED:
                continue
            elif LEVEL[target_room] >= LEVEL[room]:
                faults.append(f"{rel}:{number}: {room} includes \"{target}\" from {target_room}, "
                              "which is not below it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against the layering", file=sys.stderr)
        return 1
    print("check-layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
