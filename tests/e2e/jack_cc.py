#!/usr/bin/env python3
"""Sends MIDI control changes into a JACK MIDI input, through libjack with ctypes.

  jack_cc.py TARGET_PORT CHANNEL CONTROLLER VALUE [VALUE ...]

Registers an output port, connects it to TARGET_PORT and writes one control change per JACK
period, each value in turn for a tenth of a second, then exits."""
import ctypes
import ctypes.util
import sys
import time

jack = ctypes.CDLL(ctypes.util.find_library("jack") or "libjack.so.0")
jack.jack_client_open.restype = ctypes.c_void_p
jack.jack_client_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
jack.jack_port_register.restype = ctypes.c_void_p
jack.jack_port_register.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_ulong]
jack.jack_port_get_buffer.restype = ctypes.c_void_p
jack.jack_port_get_buffer.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
jack.jack_midi_clear_buffer.argtypes = [ctypes.c_void_p]
jack.jack_midi_event_write.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_size_t]
jack.jack_activate.argtypes = [ctypes.c_void_p]
jack.jack_connect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
jack.jack_port_name.restype = ctypes.c_char_p
jack.jack_port_name.argtypes = [ctypes.c_void_p]
jack.jack_client_close.argtypes = [ctypes.c_void_p]
Process = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_uint32, ctypes.c_void_p)
jack.jack_set_process_callback.argtypes = [ctypes.c_void_p, Process, ctypes.c_void_p]

target, channel, controller = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
values = [int(v) for v in sys.argv[4:]]
current = {"value": None}

status = ctypes.c_int(0)
client = jack.jack_client_open(b"velmora-cc", 1, ctypes.byref(status))  # JackNoStartServer
if not client:
    sys.exit(f"jack_cc: no JACK server (status {status.value})")
port = jack.jack_port_register(client, b"out", b"8 bit raw midi", 2, 0)  # JackPortIsOutput


@Process
def process(frames, _):
    buffer = jack.jack_port_get_buffer(port, frames)
    jack.jack_midi_clear_buffer(buffer)
    if current["value"] is not None:
        message = bytes([0xB0 | (channel - 1), controller, current["value"]])
        jack.jack_midi_event_write(buffer, 0, message, 3)
    return 0


jack.jack_set_process_callback(client, process, None)
jack.jack_activate(client)
if jack.jack_connect(client, jack.jack_port_name(port), target.encode()) != 0:
    sys.exit(f"jack_cc: cannot connect to {target}")
for value in values:
    current["value"] = value
    time.sleep(0.1)
current["value"] = None
time.sleep(0.05)
jack.jack_client_close(client)
