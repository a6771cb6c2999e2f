#!/usr/bin/env python3
"""Serves the web build the way a static host should (README, "The game in a browser"):
the types a browser insists on, each file in the precompressed form the browser accepts (.br, then
.gz, with Content-Encoding and Vary), the service worker and the page always revalidated, the other
files revalidated too since their names do not change between builds. Every answer carries an ETag,
so a revalidation of an unchanged file is a 304 without a body: the service worker's copy of the
build, made right after a first visit, then fetches nothing again.

    python3 scripts/web_serve.py [--port N] [--bind ADDRESS] DIST
"""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream",
    ".json": "application/json", ".webmanifest": "application/manifest+json",
    ".png": "image/png", ".svg": "image/svg+xml", ".qs": "text/plain; charset=utf-8",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def etag_matches(header, etag):
    """Whether If-None-Match names this entity tag (weakly compared, as a GET allows) or is "*"."""
    for tag in (header or "").split(","):
        tag = tag.strip()
        if tag == "*" or (tag[2:] if tag.startswith("W/") else tag) == etag:
            return True
    return False


def accepted(header):
    """The encodings named in Accept-Encoding, less those refused with q=0."""
    names = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if q > 0:
            names.add(name.strip().lower())
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"  # every answer has its length: connections are kept

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or "\\" in p or "\0" in p for p in parts):
            self.send_error(404)
            return
        file = os.path.join(self.root, *parts)
        ext = os.path.splitext(file)[1]
        if not os.path.isfile(file) or ext in (".gz", ".br"):
            self.send_error(404)
            return
        chosen, encoding = file, None
        want = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in want and os.path.isfile(file + suffix):
                chosen, encoding = file + suffix, name
                break
        with open(chosen, "rb") as f:
            data = f.read()
            st = os.fstat(f.fileno())
        # Named by the form sent, its size and its time: each encoding is an entity of its own.
        etag = '"%x-%x-%s"' % (st.st_size, st.st_mtime_ns, encoding or "identity")
        if etag_matches(self.headers.get("If-None-Match"), etag):
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        if os.path.basename(file) == "sw.js":
            self.send_header("Service-Worker-Allowed", "./")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    ap = argparse.ArgumentParser(description="Serve the web build, precompressed.")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("dist")
    a = ap.parse_args()
    Handler.root = os.path.realpath(a.dist)
    server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    print("Serving %s on http://%s:%d/ (Ctrl-C stops)" % (Handler.root, a.bind, a.port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
