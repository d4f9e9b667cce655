#!/usr/bin/python3
"""A stand-in for the Messages API on loopback, for the assistant's tests.

Answers each request with the next entry of a script (a JSON array; the last entry repeats):
  {"status": 200, "body": "...text..."}   or  {"status": 200, "json": {...}}
  optional "delay": seconds before answering, "drop": true to close the connection unanswered.
  Hostile servers: "body_base64" sends raw bytes; "blocks": [text, count] answers 200 with `count`
  text blocks of `text`; "trickle": bytes per second to send the body at; "short_by": bytes of the
  body left unsent before the connection is closed (its Content-Length still counts them);
  "endless_trailer": seconds to send the body chunked and then a trailer section that never
  ends, line after line, before closing; the number of trailer bytes sent is then appended, as a
  line, to the log file's path + ".trailer".
Every request is appended to the log file as one JSON line: method, path, headers (in the
order received) and body. The port is written to --port-file once the server listens.
With --tls CERT KEY it speaks HTTPS.
"""
import argparse
import base64
import os
import http.server
import json
import ssl
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--script", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--port-file", required=True)
parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
parser.add_argument("--lifetime", type=float, default=300.0, help="stop after this many seconds")
args = parser.parse_args()

with open(args.script, encoding="utf-8") as f:
    script = json.load(f)

lock = threading.Lock()
served = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def do_POST(self):
        global served
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace")
        with lock:
            entry = script[min(served, len(script) - 1)]
            served += 1
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(json.dumps({"method": self.command, "path": self.path,
                                      "headers": [[k, v] for k, v in self.headers.items()],
                                      "body": body}) + "\n")

        time.sleep(float(entry.get("delay", 0)))
        if entry.get("drop"):
            self.close_connection = True
            return

        if "json" in entry:
            payload = json.dumps(entry["json"]).encode("utf-8")
        elif "body_base64" in entry:
            payload = base64.b64decode(entry["body_base64"])
        elif "blocks" in entry:
            text, count = entry["blocks"]
            block = json.dumps({"type": "text", "text": text})
            payload = ('{"content": [' + ",".join([block] * int(count)) + '], "stop_reason": "end_turn"}').encode("utf-8")
        else:
            payload = entry.get("body", "").encode("utf-8")
        if "endless_trailer" in entry:
            self.send_endless_trailer(int(entry.get("status", 200)), payload, float(entry["endless_trailer"]))
            return
        self.send_response(int(entry.get("status", 200)))
        self.send_header("Content-Type", entry.get("content_type", "application/json"))
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        sent = len(payload) - int(entry.get("short_by", 0))
        rate = float(entry.get("trickle", 0))
        try:
            if rate > 0:
                for i in range(0, sent, 16):
                    self.wfile.write(payload[i:min(sent, i + 16)])
                    self.wfile.flush()
                    time.sleep(16 / rate)
            else:
                self.wfile.write(payload[:sent])
        except OSError:
            pass  # the client gave up
        if sent < len(payload):
            self.close_connection = True

    def send_endless_trailer(self, status, payload, seconds):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Trailer", "X-Pad")
        self.end_headers()
        self.close_connection = True
        self.connection.settimeout(seconds)  # a client that stops reading ends it too
        line = b"X-Pad: " + b"p" * 55 + b"\r\n"  # 64 bytes
        batch = line * 1024
        sent = 0
        try:
            self.wfile.write(b"%x\r\n" % len(payload) + payload + b"\r\n0\r\n")
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                self.wfile.write(batch)
                sent += len(batch)
        except OSError:
            pass  # the client gave up
        with open(args.log + ".trailer", "a", encoding="utf-8") as f:
            f.write(str(sent) + "\n")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if args.tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.tls[0], args.tls[1])
    server.socket = context.wrap_socket(server.socket, server_side=True)

with open(args.port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(args.port_file + ".tmp", args.port_file)

threading.Timer(args.lifetime, server.shutdown).start()
server.serve_forever()
