#!/usr/bin/env python3
"""Serves the browser build on loopback: the folder's files, compressed for browsers that take
gzip (the size a player downloads), and never cached, so a rebuilt game is the one played.

With --results DIR the page may also PUT files under /results/ (the shots, the log and the exit
status of a scripted run, see engine/platform/web/page.js); each becomes DIR/NAME. Names are
plain file names; nothing else is written.

usage: web-serve.py FOLDER [--port N] [--results DIR]   (port 0: a free one)
It prints "serving http://127.0.0.1:PORT/cupcake.html" once it listens.
"""
import argparse
import functools
import gzip
import http.server
import os
import re
import sys

PLAIN_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.\-]{0,120}$")
MAX_UPLOAD = 32 * 1024 * 1024
COMPRESSED = {".html", ".js", ".wasm", ".data", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    results = None
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not wants_gzip or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().do_GET()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=6)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_PUT(self):
        name = self.path[len("/results/"):] if self.path.startswith("/results/") else ""
        length = int(self.headers.get("Content-Length") or -1)
        if self.results is None or not PLAIN_NAME.match(name) or not 0 <= length <= MAX_UPLOAD:
            self.send_error(403)
            return
        body = self.rfile.read(length)
        target = os.path.join(self.results, name)
        with open(target + ".part", "wb") as f:
            f.write(body)
        os.replace(target + ".part", target)
        self.send_response(204)
        self.end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--results")
    args = parser.parse_args()
    if args.results:
        os.makedirs(args.results, exist_ok=True)
        Handler.results = os.path.abspath(args.results)
    handler = functools.partial(Handler, directory=os.path.abspath(args.folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/cupcake.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
