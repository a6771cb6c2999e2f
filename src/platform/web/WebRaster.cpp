// SVG rasters in the browser, away from the page's main thread as far as the browser allows: the
// browser's own SVG decoder reads the sized SVG (an image element, decoded asynchronously, turned
// into an ImageBitmap; small pictures asked together, several stacked in one), and a worker draws
// it onto an OffscreenCanvas and reads the pixels back.
// The main thread only copies the finished pixels into the wasm heap. Where any of this is missing
// (no OffscreenCanvas, a page that refuses blob: workers), submitRaster says no and the renderer's
// worker rasterises the SVG itself, as before.
#include <emscripten.h>

#include "platform/sdl/RenderStats.h"
#include "platform/sdl/Shell.h"

namespace {

// clang-format off
EM_JS(int, quen_raster_submit, (unsigned id, const char* svg, int len, int pw, int ph, int opening), {
    const R = Module.quenRasters || (Module.quenRasters = (function() {
        // stacked: the bitmaps made that held several pictures; inPieces: the pictures read in pieces
        // (for the page's test).
        const r = { done: [], worker: null, ok: false, pending: new Set(), batch: null, serial: 0, stacked: 0, inPieces: 0 };
        try {
            if (typeof OffscreenCanvas === 'undefined' || typeof createImageBitmap === 'undefined') return r;
            // A bitmap holds one picture, or several stacked (parts: where each one's rows are);
            // or it is one of a picture's pieces (job, index, count), drawn over the pieces
            // before it, the picture read out once its last piece is drawn.
            const src = 'const jobs = new Map();' +
                'const readOut = (g, parts) => {' +
                '  for (const p of parts) {' +
                '    let w = 0, h = 0, buf = null;' +
                '    try {' +
                '      if (g) { w = p.w || g.canvas.width; h = p.h || g.canvas.height;' +
                '               buf = g.getImageData(0, p.y, w, h).data.buffer; }' +
                '    } catch (err) { w = 0; h = 0; buf = null; }' +
                '    postMessage({ id: p.id, w, h, buf }, buf ? [buf] : []);' +
                '  }' +
                '};' +
                'const paint = (g, bmp) => {' +
                '  try {' +
                '    if (!g) g = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d", { willReadFrequently: true });' +
                '    g.drawImage(bmp, 0, 0);' +
                '  } catch (err) { g = null; }' +
                '  return g;' +
                '};' +
                'onmessage = (e) => {' +
                '  const d = e.data;' +
                '  if (d.count === undefined) { const g = paint(null, d.bmp); d.bmp.close(); readOut(g, d.parts); return; }' +
                '  const j = jobs.get(d.job) || { g: null, bad: false };' +
                '  jobs.set(d.job, j);' +
                '  if (!d.bmp) j.bad = true;' +
                '  else { if (!j.bad) { j.g = paint(j.g, d.bmp); j.bad = !j.g; } d.bmp.close(); }' +
                '  if (d.index + 1 === d.count) { jobs.delete(d.job); readOut(j.bad ? null : j.g, d.parts); }' +
                '};';
            r.worker = new Worker(URL.createObjectURL(new Blob([src], { type: 'text/javascript' })));
            r.worker.onmessage = (e) => { r.pending.delete(e.data.id); r.done.push(e.data); };
            // A worker that fails gives back nothing more: what it held is made by the game itself.
            r.worker.onerror = () => {
                r.ok = false;
                for (const id of r.pending) r.done.push({ id: id, w: 0, h: 0, buf: null });
                r.pending.clear();
            };
            r.ok = true;
        } catch (err) { r.ok = false; }

        // The browser reads each SVG it decodes into a document of its own, on the page's thread,
        // and a document costs about as much to set up as a small picture to read. So the small
        // pictures asked for in one task go to the browser as one SVG: each picture's own SVG in a
        // group of its rows, its ids made its own, the pictures two rows apart. A large picture
        // goes alone, and so does a batch's overflow: what one bitmap holds stays a few MB, and
        // once the game is shown, what one document reads stays a few small pictures (a task of
        // the page under a phone's CPU stays short). The first frame's pictures are read at once.
        const kSmallPicture = 1 << 20, kBatchPixels = 4 << 20, kShownBatchBytes = 4096, kGap = 2;
        const fail = (id) => r.done.push({ id: id, w: 0, h: 0, buf: null });
        // The browser's bitmap of one SVG text, w x h, to `made`; or `failed`.
        const bitmapOf = (text, w, h, made, failed) => {
            const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
            const img = new Image(w, h);
            img.decoding = 'async';
            const bad = () => { URL.revokeObjectURL(url); failed(); };
            img.onload = () => {
                createImageBitmap(img).then((bmp) => { URL.revokeObjectURL(url); made(bmp); }, bad);
            };
            img.onerror = bad;
            img.src = url;
        };
        // One bitmap to the worker, which reads each of `parts` out of it.
        const decode = (text, w, h, parts, failed) => bitmapOf(text, w, h, (bmp) => {
            if (!r.ok) { bmp.close(); for (const p of parts) fail(p.id); return; }
            if (parts.length > 1) ++r.stacked;
            for (const p of parts) r.pending.add(p.id);
            r.worker.postMessage({ bmp: bmp, parts: parts }, [bmp]);
        }, failed);
        // A large picture's SVG in pieces, a document each, so that no one task of the page reads
        // all of it once the game is shown: the root's children in order, in runs of about
        // kPieceBytes, each run with the definitions the children share. The worker draws the
        // pieces over one another in order, which paints as the whole does, each child painting
        // over what came before it. Null where that may not hold or the text is not plain: children
        // that refer to one another, a root that paints them as one group.
        const kPieceBytes = 8192, NAME_END = ' >/' + String.fromCharCode(9, 10, 13);
        const SHARED = ['defs', 'style', 'linearGradient', 'radialGradient', 'filter', 'clipPath', 'mask',
                        'pattern', 'symbol', 'marker'];
        const GROUPED = [' opacity=', ' filter=', ' mask=', ' clip-path=', ' style=', ' transform='];
        const pieces = (text) => {
            if (text.length < 2 * kPieceBytes || text.indexOf('href') >= 0 || text.indexOf('<![CDATA[') >= 0) return null;
            const tagEnd = (i) => {  // the '>' that ends the tag at i, quoted values passed over
                for (let k = i + 1, q = null; k < text.length; ++k) {
                    const c = text[k];
                    if (q) { if (c === q) q = null; }
                    else if (c === String.fromCharCode(34) || c === String.fromCharCode(39)) q = c;
                    else if (c === '>') return k;
                }
                return -1;
            };
            const open = text.indexOf('<svg'), close = text.lastIndexOf('</svg>');
            const rootEnd = open < 0 ? -1 : tagEnd(open);
            if (rootEnd < 0 || close < rootEnd || text[rootEnd - 1] === '/') return null;
            const root = text.slice(open, rootEnd + 1);
            if (GROUPED.some((a) => root.indexOf(a) >= 0)) return null;
            const shared = [], paint = [];
            for (let i = rootEnd + 1, depth = 0, start = -1;;) {
                const lt = text.indexOf('<', i);
                if (lt < 0 || lt >= close) { if (depth !== 0) return null; break; }
                if (text.startsWith('<!--', lt)) {
                    const end = text.indexOf('-->', lt);
                    if (end < 0) return null;
                    i = end + 3;
                    continue;
                }
                const gt = tagEnd(lt), kind = text[lt + 1];
                if (gt < 0 || kind === '?' || kind === '!') return null;
                if (kind === '/') { if (--depth < 0) return null; }
                else { if (depth === 0) start = lt; if (text[gt - 1] !== '/') ++depth; }
                if (depth === 0) {
                    let n = start + 1;
                    while (n < gt && NAME_END.indexOf(text[n]) < 0) ++n;
                    (SHARED.indexOf(text.slice(start + 1, n)) >= 0 ? shared : paint).push(text.slice(start, gt + 1));
                }
                i = gt + 1;
            }
            const runs = [];
            for (let k = 0, bytes = kPieceBytes; k < paint.length; ++k) {
                if (bytes + paint[k].length > kPieceBytes) { runs.push([]); bytes = 0; }
                runs[runs.length - 1].push(paint[k]);
                bytes += paint[k].length;
            }
            const defs = shared.join(String());
            return runs.length < 2 ? null : runs.map((run) => root + defs + run.join(String()) + '</svg>');
        };
        // Each piece decoded as it comes; the pieces go to the worker in order.
        const inPieces = (p, texts) => {
            const job = r.serial++, count = texts.length, held = new Map();
            let next = 0, failed = false;
            ++r.inPieces;
            const send = () => {
                for (; held.has(next); ++next) {
                    const bmp = held.get(next);
                    held.delete(next);
                    if (!r.ok) {
                        if (bmp) bmp.close();
                        if (!failed) fail(p.id);
                        failed = true;
                        continue;
                    }
                    r.pending.add(p.id);
                    r.worker.postMessage({ job: job, index: next, count: count, bmp: bmp,
                                           parts: [{ id: p.id, y: 0, w: 0, h: 0 }] }, bmp ? [bmp] : []);
                }
            };
            texts.forEach((text, k) => bitmapOf(text, p.w, p.h, (bmp) => { held.set(k, bmp); send(); },
                                                () => { held.set(k, null); send(); }));
        };
        // One picture as the game sized it: its bitmap is read whole, whatever size the browser made;
        // a large one in pieces once the game is shown.
        const single = (p, opening) => {
            const split = opening ? null : pieces(p.text);
            if (split) inPieces(p, split);
            else decode(p.text, p.w, p.h, [{ id: p.id, y: 0, w: 0, h: 0 }], () => fail(p.id));
        };
        // The ids inside one picture's SVG, and its references to them, carry the picture's prefix.
        // (No backslash or escaped quote can pass into this file's JavaScript: the patterns are
        // spelt with character classes.)
        const Q = '[' + String.fromCharCode(34, 39) + ']', WS = '[' + String.fromCharCode(32, 9, 10, 13) + ']';
        const idAttr = new RegExp('(' + WS + ')id=(' + Q + ')', 'g');
        const urlRef = new RegExp('url[(]' + WS + '*(' + Q + '?)#', 'g');
        const hrefRef = new RegExp('href=(' + Q + ')#', 'g');
        const scoped = (text, prefix) => {
            const open = text.indexOf('<svg'), close = text.lastIndexOf('</svg>');
            return text.slice(open, close + 6)
                .replace(idAttr, (m, s, q) => s + 'id=' + q + prefix)
                .replace(urlRef, (m, q) => 'url(' + q + '#' + prefix)
                .replace(hrefRef, (m, q) => 'href=' + q + '#' + prefix);
        };
        r.flush = () => {
            const b = r.batch;
            r.batch = null;
            if (!b || b.parts.length === 0) return;
            if (b.parts.length === 1) { single(b.parts[0], b.opening); return; }
            let y = 0;
            const body = b.parts.map((p) => {
                const g = '<g transform="translate(0 ' + y + ')">' + scoped(p.text, 'q' + (r.serial++) + '-') + '</g>';
                p.y = y;
                y += p.h + kGap;
                return g;
            });
            const text = '<svg xmlns="http://www.w3.org/2000/svg" width="' + b.w + '" height="' + b.h +
                         '" viewBox="0 0 ' + b.w + ' ' + b.h + '">' + body.join("") + '</svg>';
            const parts = b.parts.map((p) => ({ id: p.id, y: p.y, w: p.w, h: p.h }));
            // A batch the browser cannot read is asked again picture by picture.
            decode(text, b.w, b.h, parts, () => { for (const p of b.parts) single(p, b.opening); });
        };
        r.add = (id, text, pw, ph, opening) => {
            const p = { id: id, text: text, w: pw, h: ph, y: 0 };
            // Only a picture stretched to its size (its root tag says so) stacks with others.
            const sized = text.indexOf(' width="' + pw + '" height="' + ph + '" preserveAspectRatio="none"') >= 0;
            if (!sized || pw * ph > kSmallPicture || text.indexOf('<svg') < 0) { single(p, opening); return; }
            let b = r.batch;
            if (b && (b.opening !== opening || Math.max(b.w, pw) * (b.h + ph + kGap) > kBatchPixels ||
                      (!opening && b.bytes + text.length > kShownBatchBytes))) {
                r.flush();
                b = null;
            }
            if (!b) {
                b = r.batch = { parts: [], w: 0, h: 0, bytes: 0, opening: opening };
                queueMicrotask(r.flush);
            }
            b.parts.push(p);
            b.w = Math.max(b.w, pw);
            b.h += (b.parts.length > 1 ? kGap : 0) + ph;
            b.bytes += text.length;
        };
        return r;
    })());
    if (!R.ok) return 0;
    R.add(id, UTF8ToString(svg, len), pw, ph, opening !== 0);
    return 1;
});

EM_JS(int, quen_raster_ready, (unsigned* id, int* w, int* h), {
    const R = Module.quenRasters;
    if (!R || R.done.length === 0) return 0;
    const d = R.done[0];
    HEAPU32[id >> 2] = d.id;
    HEAP32[w >> 2] = d.buf ? d.w : 0;
    HEAP32[h >> 2] = d.buf ? d.h : 0;
    if (!d.buf) R.done.shift();
    return 1;
});

EM_JS(void, quen_raster_copy, (unsigned id, void* pixels), {
    const R = Module.quenRasters;
    const i = R ? R.done.findIndex((d) => d.id === id) : -1;
    if (i < 0) return;
    const d = R.done.splice(i, 1)[0];
    if (d.buf && pixels) HEAPU8.set(new Uint8Array(d.buf), pixels);
});
EM_JS(void, quen_raster_copy_rows, (unsigned id, void* pixels, int row0, int rows), {
    const R = Module.quenRasters;
    const d = R ? R.done.find((x) => x.id === id) : undefined;
    if (!d || !d.buf || !pixels) return;
    const at = row0 * d.w * 4, bytes = Math.max(0, Math.min(rows * d.w * 4, d.buf.byteLength - at));
    HEAPU8.set(new Uint8Array(d.buf, at, bytes), pixels + at);
});
// clang-format on

}  // namespace

namespace plat::sdl::shell {

bool submitRaster(uint32_t id, const std::string& svg, int pw, int ph, bool opening) {
    return quen_raster_submit(id, svg.data(), int(svg.size()), pw, ph, opening ? 1 : 0) != 0;
}

bool readyRaster(uint32_t& id, int& w, int& h) {
    unsigned i = 0;
    int rw = 0, rh = 0;
    if (!quen_raster_ready(&i, &rw, &rh)) return false;
    id = i;
    w = rw;
    h = rh;
    return true;
}

void copyRaster(uint32_t id, void* pixels) { quen_raster_copy(id, pixels); }

void copyRasterRows(uint32_t id, void* pixels, int row0, int rows) { quen_raster_copy_rows(id, pixels, row0, rows); }

}  // namespace plat::sdl::shell

// For the web benchmark: the bytes of picture textures kept, the pictures frames have left out for
// want of a raster since the start, and the SVGs rasterised on the page's thread after the first
// frame (as doubles, which JavaScript reads whole).
extern "C" EMSCRIPTEN_KEEPALIVE double quen_picture_bytes() { return double(plat::sdl::renderStats().pictureBytes); }
extern "C" EMSCRIPTEN_KEEPALIVE double quen_pictures_missing() {
    return double(plat::sdl::renderStats().totalPicturesMissing);
}
extern "C" EMSCRIPTEN_KEEPALIVE double quen_rasters_on_page_thread() {
    return double(plat::sdl::renderStats().rastersOnDrawingThread);
}
