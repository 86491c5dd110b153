#!/usr/bin/env python3
"""Loopback update server for the content update tests: serves a folder like any static web
server, with a few faults chosen by the first part of the path.

Usage: update_server.py ROOT REQUEST_LOG
Binds a free loopback port and prints "ready PORT". Every request path is appended to
REQUEST_LOG, one a line. Paths:
  /files/REST                ROOT/REST
  /corrupt-once/NAME/REST    as /files/REST, but the first answer for a REST ending NAME has a
                             byte flipped
  /fail-always/NAME/REST     as /files/REST, but a REST ending NAME always answers 500
  /half-stall/NAME/REST      as /files/REST, but a REST ending NAME stops for a second halfway
Leading slashes of REST are dropped (the root folder's list is asked for with two). A path
that leaves ROOT answers 403. Exits by itself after five minutes at the latest.
"""
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote

ROOT = os.path.realpath(sys.argv[1])
LOG = sys.argv[2]
corrupted = set()
lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    def reply(self, code, body):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with lock:
            with open(LOG, "a") as log:
                log.write(self.path + "\n")
        parts = self.path.split("/", 2)
        if len(parts) < 3:
            return self.reply(400, b"no mode")
        mode, rest = parts[1], parts[2]
        name = ""
        if mode != "files":
            name, _, rest = rest.partition("/")
        rest = unquote(rest).lstrip("/")
        path = os.path.realpath(os.path.join(ROOT, rest))
        if path != ROOT and not path.startswith(ROOT + os.sep):
            return self.reply(403, b"outside")
        if not os.path.isfile(path):
            return self.reply(404, b"missing")
        with open(path, "rb") as f:
            body = f.read()
        hit = name != "" and rest.endswith(name)
        if mode == "fail-always" and hit:
            return self.reply(500, b"failing")
        if mode == "corrupt-once" and hit and len(body) > 0:
            with lock:
                first = rest not in corrupted
                corrupted.add(rest)
            if first:
                middle = len(body) // 2
                body = body[:middle] + bytes([body[middle] ^ 0xFF]) + body[middle + 1:]
        if mode == "half-stall" and hit:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            half = len(body) // 2
            self.wfile.write(body[:half])
            self.wfile.flush()
            time.sleep(1.0)
            self.wfile.write(body[half:])
            return
        if mode not in ("files", "corrupt-once", "fail-always", "half-stall"):
            return self.reply(400, b"unknown mode")
        self.reply(200, body)

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(300, lambda: os._exit(0)).start()
    print("ready %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
