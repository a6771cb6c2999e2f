#pragma once
// Rasterises SVG text into surfaces on a thread of its own, so that a large picture (a full-screen
// background takes up to a tenth of a second) never holds up a frame; with threads it also renders
// labels' text there (a long wrapped text takes up to 15 ms), with fonts of its own. The renderer submits sized
// SVG text under a key and collects finished surfaces between frames; making textures from them
// stays on the renderer's thread. Builds without threads hand the SVG to the host (the browser
// decodes it away from the page's main thread; see shell::submitRaster), or, where the host cannot,
// rasterise one at each collection.
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/SdlCommon.h"
#include "platform/sdl/TextRender.h"

namespace plat::sdl {

// What the renderer draws a raster by, read in one pass over its pixels: the one colour of a
// surface whose pixels are all alike (drawn as a fill), and whether every pixel has full alpha (a
// copy of it over the whole canvas hides what is under it; a surface of no alpha channel has).
struct RasterLook {
    std::optional<SDL_Color> flat;
    bool opaque = false;
};
RasterLook lookOf(SDL_Surface* s);

// `svg` (already sized to pw x ph) as a surface; null with IMG_GetError() set when it cannot be read.
SurfacePtr rasteriseSvg(const std::string& svg, int pw, int ph);

// The raster the host finished under `id` (w x h, from shell::readyRaster), taken from it; null
// when it could not make it (w or h 0) or there is no memory for it. Either way the host forgets it.
SurfacePtr hostRaster(uint32_t id, int w, int h);

// One piece of a raster: rows y0 .. y0 + ph of a picture pw wide, from an SVG of just those rows.
struct BandJob {
    std::string svg;
    int pw = 0, ph = 0, y0 = 0;
    SurfacePtr surface;  // the result; null when it could not be made
};
// Makes every job, on as many threads as the machine has (up to 8), and returns when all are done.
void rasteriseBands(std::vector<BandJob>& jobs);

class RasterWorker {
public:
    struct Done {
        std::string key;
        SurfacePtr surface;  // null: the SVG could not be read
        RasterLook look;
        std::string error;
    };

    // A label's text, made by fitText.
    struct TextDone {
        uint64_t id = 0;
        TextImage image;
        int drawnPx = 0;
    };

    // `faces`: the fonts text is made with (the worker opens its own of them).
    explicit RasterWorker(const FontCache& faces);
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    // Queues a raster unless one of `key` is queued or running already.
    void submit(const std::string& key, std::string svg, int pw, int ph);
    // Finished rasters, in the order they finished.
    std::vector<Done> collect();
    // Drops what is queued (a finished raster is still collected).
    void cancelQueued();

    // Whether text is made here (builds with threads); else the renderer makes it itself.
    static constexpr bool makesText() { return kThreaded; }
    // Queues fitText(text, style, boxPx, wrap) under `id`, before every raster not started.
    void submitText(uint64_t id, std::string text, const TextStyle& style, int boxPx, bool wrap);
    // Queues an emoji picture: `sequence` drawn with the colour emoji face at its own size, white,
    // collected as a raster of `key`.
    void submitEmoji(const std::string& key, std::string sequence);
    // Finished texts, in the order they finished.
    std::vector<TextDone> collectTexts();
    // Waits until a text is finished or `seconds` have passed; true when one is there to collect.
    bool waitForText(double seconds);

private:
    struct Job {
        std::string key, svg;
        int pw = 0, ph = 0;
    };
    struct TextJob {
        std::string emojiKey;  // an emoji picture's (the text is its sequence), else empty
        uint64_t id = 0;
        std::string text;
        TextStyle style;
        int boxPx = 0;
        bool wrap = false;
    };
    void run();
    static Done make(Job job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    std::deque<TextJob> texts_;
    std::vector<TextDone> textsDone_;
    std::condition_variable textDone_;
    FontCache fonts_;  // the worker thread's own
    std::unordered_set<std::string> inFlight_;
    // Rasters at the host, by the id they were handed over under: their key and the SVG, kept to
    // make it here should the host fail to read it. A cancelled one has no key.
    struct AtHost {
        std::string key;
        Job job;
    };
    std::unordered_map<uint32_t, AtHost> atHost_;
    // The finished raster being taken from the host, some of its rows at each collection: the copy
    // of a full-screen one into the program's memory is a long step of the page's thread at once.
    struct Taking {
        uint32_t id = 0;
        int w = 0, h = 0, rows = 0;  // rows: how many are copied
        SurfacePtr surface;
    };
    std::optional<Taking> taking_;
    uint32_t nextId_ = 1;
    void collectFromHost();
    void tookFromHost(uint32_t id, SurfacePtr s);
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace plat::sdl
