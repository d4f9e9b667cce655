#!/usr/bin/env python3
"""Helpers for the window tests: read pixels from an xwd capture, decode a saved plug-in state.

  screen.py pixel CAPTURE.xwd X Y            -> "R G B"
  screen.py diff A.xwd B.xwd X Y W H         -> share (0..1) of pixels that differ in the area
  screen.py near CAPTURE.xwd X Y W H R G B T -> share of the area's pixels within T of colour R G B
  screen.py state SETTINGS_FILE              -> the plug-in state XML saved by the standalone app
  screen.py binstate STATE_FILE              -> the XML of a state file written by velmora-render
  screen.py param STATE.xml ID               -> a parameter's stored value
  screen.py attr STATE.xml NAME              -> an attribute of the state's root
  screen.py drums STATE.xml NAME             -> an attribute of the state's DRUMS element
  screen.py cells STATE.xml                  -> the drum pattern's set cells, "pad step value" a line
                                                (pad 1..16, step 0..127), pad-major
"""
import base64
import struct
import sys
import xml.etree.ElementTree as ET


class Capture:
    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        self.byte_order, bits, self.stride = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        ncolors = fields[19]
        if bits not in (24, 32):
            raise SystemExit(f"unsupported xwd depth: {bits} bits per pixel")
        self.bytes_per_pixel = bits // 8
        self.shifts = [m.bit_length() - 8 for m in masks]
        self.width, self.height = width, height
        self.pixels = data[header_size + 12 * ncolors:]

    def row(self, x, y, w):
        start = y * self.stride + x * self.bytes_per_pixel
        return self.pixels[start:start + w * self.bytes_per_pixel]

    def rgb(self, x, y):
        offset = y * self.stride + x * self.bytes_per_pixel
        word = self.pixels[offset:offset + self.bytes_per_pixel]
        value = int.from_bytes(word, "little" if self.byte_order == 0 else "big")
        return tuple((value >> s) & 0xFF for s in self.shifts)


def decode_state(settings_path):
    root = ET.parse(settings_path).getroot()
    for value in root.iter("VALUE"):
        if value.get("name") == "filterState":
            # JUCE writes a memory block's base-64 as "<size>.<chars>" with its own alphabet.
            return juce_base64(value.get("val"))
    raise SystemExit("no filterState in " + settings_path)


def unwrap(block):
    magic, length = struct.unpack("<II", bytes(block[:8]))
    if magic != 0x21324356:
        raise SystemExit("the saved state is not a binary-wrapped XML document")
    return bytes(block[8:8 + length]).rstrip(b"\0").decode("utf-8")


def juce_base64_bytes(text):
    size_text, chars = text.split(".", 1)
    size = int(size_text)
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    out = bytearray(size)
    pos = 0
    for ch in chars:
        digit = alphabet.index(ch)
        for bit in range(6):
            if digit & (1 << bit):
                byte, shift = divmod(pos + bit, 8)
                if byte < size:
                    out[byte] |= 1 << shift
        pos += 6
    return bytes(out)


def juce_base64(text):
    return unwrap(juce_base64_bytes(text))


def drums_element(state_path):
    drums = ET.parse(state_path).getroot().find("DRUMS")
    if drums is None:
        raise SystemExit("no DRUMS element in " + state_path)
    return drums


def pattern_cells(state_path):
    """The 2048 cells (16 pads x 128 steps, 16-bit little-endian) of the DRUMS pattern."""
    text = drums_element(state_path).get("pattern", "")
    if not text.startswith("4096."):
        raise SystemExit("the saved pattern is not a 4096-byte block: " + text[:20])
    return struct.unpack("<2048H", juce_base64_bytes(text))


def main(argv):
    cmd = argv[1]
    if cmd == "pixel":
        print(*Capture(argv[2]).rgb(int(argv[3]), int(argv[4])))
    elif cmd == "diff":
        a, b = Capture(argv[2]), Capture(argv[3])
        x, y, w, h = map(int, argv[4:8])
        changed = 0
        for j in range(y, y + h):
            if a.row(x, j, w) != b.row(x, j, w):
                changed += sum(1 for i in range(x, x + w) if a.rgb(i, j) != b.rgb(i, j))
        print(f"{changed / float(w * h):.4f}")
    elif cmd == "near":
        c = Capture(argv[2])
        x, y, w, h, r, g, b, tolerance = map(int, argv[3:11])
        near = sum(1 for j in range(y, y + h) for i in range(x, x + w)
                   if max(abs(p - q) for p, q in zip(c.rgb(i, j), (r, g, b))) <= tolerance)
        print(f"{near / float(w * h):.4f}")
    elif cmd == "state":
        print(decode_state(argv[2]))
    elif cmd == "binstate":
        print(unwrap(open(argv[2], "rb").read()))
    elif cmd == "param":
        root = ET.parse(argv[2]).getroot()
        for p in root.iter("PARAM"):
            if p.get("id") == argv[3]:
                print(p.get("value"))
                return
        raise SystemExit("no parameter " + argv[3])
    elif cmd == "attr":
        print(ET.parse(argv[2]).getroot().get(argv[3], ""))
    elif cmd == "drums":
        print(drums_element(argv[2]).get(argv[3], ""))
    elif cmd == "cells":
        for index, value in enumerate(pattern_cells(argv[2])):
            if value:
                print(index // 128 + 1, index % 128, value)
    else:
        raise SystemExit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
