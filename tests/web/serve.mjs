// A static server for the web build, for the browser test and the benchmark: serves a folder on a
// free port of 127.0.0.1 with the types a browser insists on (wasm, the manifest), can replace a
// file's bytes (a broken table) and can stop answering altogether (offline).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".qs": "text/plain; charset=utf-8", ".txt": "text/plain; charset=utf-8",
};

// Starts serving `root`; resolves to { url, port, close(), override(urlPath, bytes|null), served }.
// `gzip` compresses every answer the way a real server would (the benchmark counts those bytes).
export function serve(root, { gzip = false } = {}) {
  const overrides = new Map();
  const served = [];
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, "http://x").pathname);
    let body = overrides.get(urlPath);
    if (!body) {
      const file = path.join(root, urlPath.endsWith("/") ? urlPath + "index.html" : urlPath);
      if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" });
        res.end("not found");
        return;
      }
      body = fs.readFileSync(file);
    }
    const ext = path.extname(urlPath.endsWith("/") ? "index.html" : urlPath);
    const headers = { "Content-Type": TYPES[ext] || "application/octet-stream", "Cache-Control": "no-cache" };
    if (gzip && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = zlib.gzipSync(body, { level: 9 });
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    served.push({ path: urlPath, bytes: body.length });
    res.writeHead(200, headers);
    res.end(body);
  });
  const sockets = new Set();
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const port = server.address().port;
      resolve({
        url: `http://127.0.0.1:${port}/`,
        port,
        served,
        override: (urlPath, bytes) => (bytes ? overrides.set(urlPath, bytes) : overrides.delete(urlPath)),
        close: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(() => done()); }),
      });
    });
  });
}
