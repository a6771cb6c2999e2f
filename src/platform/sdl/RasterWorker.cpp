#include "platform/sdl/RasterWorker.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/sdl/RenderStats.h"
#include "platform/sdl/Shell.h"

namespace plat::sdl {

RasterLook lookOf(SDL_Surface* s) {
    RasterLook look;
    look.opaque = !s->format->Amask;
    if (s->format->BytesPerPixel != 4 || s->w < 1 || s->h < 1 || SDL_LockSurface(s) != 0) return look;
    const uint32_t amask = s->format->Amask;
    const uint32_t p = *static_cast<const uint32_t*>(s->pixels);
    // One pass without a branch a pixel (a full-screen raster is millions of them): the AND of the
    // pixels keeps the alpha bits all of them have, the OR of their differences from the first is
    // nothing only where all are alike. A row that settles both stops the scan.
    uint32_t all = ~0u, differ = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            all &= row[x];
            differ |= row[x] ^ p;
        }
        if (differ != 0 && (all & amask) != amask) break;
    }
    SDL_UnlockSurface(s);
    look.opaque = look.opaque || (all & amask) == amask;
    if (differ == 0) {
        SDL_Color c;
        SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
        look.flat = c;
    }
    return look;
}

SurfacePtr rasteriseSvg(const std::string& svg, int pw, int ph) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SurfacePtr s(IMG_LoadSizedSVG_RW(rw, pw, ph));
    SDL_RWclose(rw);
    return s;
}

void rasteriseBands(std::vector<BandJob>& jobs) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        // next++ gives each index to one thread, so no two threads write the same job.
        for (size_t i; (i = next++) < jobs.size();) jobs[i].surface = rasteriseSvg(jobs[i].svg, jobs[i].pw, jobs[i].ph);
    };
    // The caller works too: 3 jobs on 16 cores make 3 threads, 2 of them new.
    // hardware_concurrency() may return 0, hence the max.
    const size_t threads = kThreaded ? std::min<size_t>({jobs.size(), 8, std::max(1u, std::thread::hardware_concurrency())}) : 1;
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

RasterWorker::RasterWorker(const FontCache& faces) : fonts_(faces.sibling()) {
    if (kThreaded) thread_ = std::thread([this] { run(); });
}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lk(mutex_);
        if (taking_) shell::copyRaster(taking_->id, nullptr);
        stop_ = true;
        jobs_.clear();
        texts_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RasterWorker::submit(const std::string& key, std::string svg, int pw, int ph) {
    {
        std::lock_guard lk(mutex_);
        if (!inFlight_.insert(key).second) return;
        if (!kThreaded) {
            const uint32_t id = nextId_++;
            if (shell::submitRaster(id, svg, pw, ph)) {
                atHost_.emplace(id, AtHost{key, Job{key, std::move(svg), pw, ph}});
                return;
            }
        }
        jobs_.push_back({key, std::move(svg), pw, ph});
    }
    wake_.notify_one();
}

namespace {

// A surface whose pixels are about to be written whole: SDL clears a new surface's pixels, which
// for a full-screen raster at a phone's density (12 MB) took 30 ms of the page's thread under a
// phone's CPU. The pixels come from SDL's own allocator and the surface owns them, as one SDL made.
SurfacePtr surfaceToFill(int w, int h, Uint32 format) {
    void* pixels = SDL_malloc(size_t(w) * size_t(h) * 4);
    if (!pixels) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, format));
    if (!s) {
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~Uint32(SDL_PREALLOC);  // freed with the surface
    return s;
}

// A surface for the host's finished raster `id` (w x h, rows w * 4 bytes apart); null, and the
// raster forgotten, when the host could not make it (w or h 0) or there is no memory for it.
SurfacePtr surfaceForHost(uint32_t id, int w, int h) {
    SurfacePtr s = w > 0 && h > 0 ? surfaceToFill(w, h, SDL_PIXELFORMAT_ABGR8888) : nullptr;
    if (s && s->pitch == w * 4) return s;
    shell::copyRaster(id, nullptr);
    return nullptr;
}

}  // namespace

SurfacePtr hostRaster(uint32_t id, int w, int h) {
    SurfacePtr s = surfaceForHost(id, w, h);
    if (s) shell::copyRaster(id, s->pixels);
    return s;
}

namespace {

// What one collection takes in at the most: past it, the rest of a raster and the next finished
// one wait for the next collection, so rasters finishing together, or one full-screen raster,
// never make one long step (at least one row is always taken).
constexpr size_t kCollectBytes = size_t(4) << 20;

}  // namespace

void RasterWorker::collectFromHost() {
    std::lock_guard lk(mutex_);
    size_t taken = 0;
    for (;;) {
        if (!taking_) {
            uint32_t id = 0;
            int w = 0, h = 0;
            if (taken >= kCollectBytes || !shell::readyRaster(id, w, h)) return;
            SurfacePtr s = surfaceForHost(id, w, h);
            if (!s) {
                tookFromHost(id, nullptr);
                continue;
            }
            taking_ = Taking{id, w, h, 0, std::move(s)};
        }
        Taking& t = *taking_;
        const size_t rowBytes = size_t(t.w) * 4;
        const int rows = std::clamp(int((kCollectBytes - std::min(taken, kCollectBytes)) / rowBytes), 1, t.h - t.rows);
        shell::copyRasterRows(t.id, t.surface->pixels, t.rows, rows);
        t.rows += rows;
        taken += size_t(rows) * rowBytes;
        if (t.rows < t.h) return;  // the rest at the next collection
        shell::copyRaster(t.id, nullptr);  // forgets it
        Taking whole = std::move(*taking_);
        taking_.reset();
        tookFromHost(whole.id, std::move(whole.surface));
    }
}

void RasterWorker::tookFromHost(uint32_t id, SurfacePtr s) {
    auto at = atHost_.find(id);
    if (at == atHost_.end()) return;
    AtHost job = std::move(at->second);
    atHost_.erase(at);
    if (job.key.empty()) return;  // cancelled
    if (!s) {
        // The browser could not read it: made here instead.
        jobs_.push_back(std::move(job.job));
        return;
    }
    Done d;
    d.key = std::move(job.key);
    d.look = lookOf(s.get());
    d.surface = std::move(s);
    done_.push_back(std::move(d));
}

std::vector<RasterWorker::Done> RasterWorker::collect() {
    if (!kThreaded) {
        collectFromHost();
        // No thread: one queued raster is made now, between frames.
        std::optional<Job> job;
        {
            std::lock_guard lk(mutex_);
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
        }
        if (job) {
            ++mutableStats().rastersOnDrawingThread;
            Done d = make(std::move(*job));
            std::lock_guard lk(mutex_);
            done_.push_back(std::move(d));
        }
    }
    std::lock_guard lk(mutex_);
    std::vector<Done> out = std::move(done_);
    done_.clear();
    for (const Done& d : out) inFlight_.erase(d.key);
    return out;
}

void RasterWorker::cancelQueued() {
    std::lock_guard lk(mutex_);
    texts_.clear();
    for (const Job& j : jobs_) inFlight_.erase(j.key);
    jobs_.clear();
    // What the host is making cannot be called back; it is dropped when it comes.
    for (auto& [id, job] : atHost_) {
        inFlight_.erase(job.key);
        job.key.clear();
    }
}

RasterWorker::Done RasterWorker::make(Job job) {
    Done d;
    d.key = std::move(job.key);
    d.surface = rasteriseSvg(job.svg, job.pw, job.ph);
    // SDL keeps its error text per thread, so it is read here, on the thread that made the raster.
    if (d.surface) d.look = lookOf(d.surface.get());
    else d.error = IMG_GetError();
    return d;
}

void RasterWorker::submitText(uint64_t id, std::string text, const TextStyle& style, int boxPx, bool wrap) {
    if (!makesText()) return;
    {
        std::lock_guard lk(mutex_);
        texts_.push_back({{}, id, std::move(text), style, boxPx, wrap});
    }
    wake_.notify_one();
}

void RasterWorker::submitEmoji(const std::string& key, std::string sequence) {
    if (!makesText()) return;
    {
        std::lock_guard lk(mutex_);
        TextJob t;
        t.emojiKey = key;
        t.text = std::move(sequence);
        texts_.push_back(std::move(t));
    }
    wake_.notify_one();
}

std::vector<RasterWorker::TextDone> RasterWorker::collectTexts() {
    std::lock_guard lk(mutex_);
    std::vector<TextDone> out = std::move(textsDone_);
    textsDone_.clear();
    return out;
}

bool RasterWorker::waitForText(double seconds) {
    std::unique_lock lk(mutex_);
    if (makesText() && seconds > 0)
        textDone_.wait_for(lk, std::chrono::duration<double>(seconds), [this] { return !textsDone_.empty(); });
    return !textsDone_.empty();
}

void RasterWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lk(mutex_);
            wake_.wait(lk, [this] { return stop_ || !jobs_.empty() || !texts_.empty(); });
            if (stop_) return;
            // Text first: a frame is waiting for it, and it takes milliseconds where a raster may take a
            // tenth of a second.
            if (!texts_.empty()) {
                TextJob t = std::move(texts_.front());
                texts_.pop_front();
                lk.unlock();
                if (!t.emojiKey.empty()) {
                    Done d;
                    d.key = std::move(t.emojiKey);
                    if (TTF_Font* font = fonts_.emoji())
                        d.surface.reset(TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}));
                    if (!d.surface) d.error = "no colour emoji face";
                    lk.lock();
                    done_.push_back(std::move(d));
                    continue;
                }
                TextDone d;
                d.id = t.id;
                d.image = fitText(fonts_, t.text, t.style, t.boxPx, t.wrap, d.drawnPx);
                lk.lock();
                textsDone_.push_back(std::move(d));
                textDone_.notify_all();
                continue;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Done d = make(std::move(job));
        std::lock_guard lk(mutex_);
        done_.push_back(std::move(d));
    }
}

}  // namespace plat::sdl
