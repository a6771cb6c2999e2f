// SVG rasters in the browser, away from the page's main thread as far as the browser allows: the
// browser's own SVG decoder reads the sized SVG (an image element, decoded asynchronously, turned
// into an ImageBitmap), and a worker draws it onto an OffscreenCanvas and reads the pixels back.
// The main thread only copies the finished pixels into the wasm heap. Where any of this is missing
// (no OffscreenCanvas, a page that refuses blob: workers), submitRaster says no and the renderer's
// worker rasterises the SVG itself, as before.
#include <emscripten.h>

#include "platform/sdl/RenderStats.h"
#include "platform/sdl/Shell.h"

namespace {

// clang-format off
EM_JS(int, quen_raster_submit, (unsigned id, const char* svg, int len, int pw, int ph), {
    const R = Module.quenRasters || (Module.quenRasters = (function() {
        const r = { done: [], worker: null, ok: false, pending: new Set() };
        try {
            if (typeof OffscreenCanvas === 'undefined' || typeof createImageBitmap === 'undefined') return r;
            const src = 'onmessage = (e) => {' +
                '  const { id, bmp } = e.data;' +
                '  let w = 0, h = 0, buf = null;' +
                '  try {' +
                '    w = bmp.width; h = bmp.height;' +
                '    const c = new OffscreenCanvas(w, h);' +
                '    const g = c.getContext("2d", { willReadFrequently: true });' +
                '    g.drawImage(bmp, 0, 0);' +
                '    buf = g.getImageData(0, 0, w, h).data.buffer;' +
                '  } catch (err) { w = 0; h = 0; buf = null; }' +
                '  bmp.close();' +
                '  postMessage({ id, w, h, buf }, buf ? [buf] : []);' +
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
        return r;
    })());
    if (!R.ok) return 0;
    const text = UTF8ToString(svg, len);
    const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    const img = new Image(pw, ph);
    img.decoding = 'async';
    const failed = () => { URL.revokeObjectURL(url); R.done.push({ id: id, w: 0, h: 0, buf: null }); };
    img.onload = () => {
        createImageBitmap(img).then((bmp) => {
            URL.revokeObjectURL(url);
            if (!R.ok) { bmp.close(); R.done.push({ id: id, w: 0, h: 0, buf: null }); return; }
            R.pending.add(id);
            R.worker.postMessage({ id: id, bmp: bmp }, [bmp]);
        }, failed);
    };
    img.onerror = failed;
    img.src = url;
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
// clang-format on

}  // namespace

namespace plat::sdl::shell {

bool submitRaster(uint32_t id, const std::string& svg, int pw, int ph) {
    return quen_raster_submit(id, svg.data(), int(svg.size()), pw, ph) != 0;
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
