// A static server for the web build, for the browser test and the benchmark: serves a folder on a
// free port of 127.0.0.1 with the types a browser insists on (wasm, the manifest), can replace a
// file's bytes (a broken table), can stop answering altogether (offline) or hold every request open
// without an answer (a stalled network). A file's precompressed .br or .gz beside it is sent when the
// browser accepts that encoding, as scripts/web_serve.py does.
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

// Starts serving `root`; resolves to { url, port, close(), override(urlPath, bytes|null), stall(on),
// served }; each of `served` says the encoding it was sent in.
// `gzip` compresses every answer the way a real server would (the benchmark counts those bytes).
export function serve(root, { gzip = false } = {}) {
  const overrides = new Map();
  const served = [];
  let stalled = false;
  const server = http.createServer((req, res) => {
    if (stalled) return;  // never answered
    const urlPath = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const accepts = req.headers["accept-encoding"] || "";
    let body = overrides.get(urlPath);
    let encoding = null;
    if (!body) {
      const file = path.join(root, urlPath.endsWith("/") ? urlPath + "index.html" : urlPath);
      if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" });
        res.end("not found");
        return;
      }
      body = fs.readFileSync(file);
      for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (new RegExp("\\b" + name + "\\b").test(accepts) && fs.existsSync(file + suffix)) {
          body = fs.readFileSync(file + suffix);
          encoding = name;
          break;
        }
      }
    }
    const ext = path.extname(urlPath.endsWith("/") ? "index.html" : urlPath);
    const headers = { "Content-Type": TYPES[ext] || "application/octet-stream", "Cache-Control": "no-cache" };
    if (!encoding && gzip && /\bgzip\b/.test(accepts)) {
      body = zlib.gzipSync(body, { level: 9 });
      encoding = "gzip";
    }
    if (encoding) headers["Content-Encoding"] = encoding;
    headers["Vary"] = "Accept-Encoding";
    headers["Content-Length"] = body.length;
    served.push({ path: urlPath, bytes: body.length, encoding });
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
        stall: (on) => { stalled = on; },
        close: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(() => done()); }),
      });
    });
  });
}
