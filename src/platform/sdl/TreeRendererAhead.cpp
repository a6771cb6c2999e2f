// Making ahead: what the renderer does between frames so that a frame the player sees seldom has
// to rasterise, in steps small enough to end within what the frame left. The queue holds what frames asked for and could not make (new text past the budget,
// exact sizes of pictures drawn scaled); a scan of the whole tree, hidden screens and the templates
// of clones too, adds what they would show at their present size and keeps alive what is made.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"
#include "platform/sdl/CanvasGeometry.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/TreeRenderer.h"

namespace plat::sdl {

namespace {
// A scan walks the whole tree; one every this many frames finds what new screens would show.
constexpr uint64_t kScanEvery = 30;
constexpr int kMaxRaster = 4096;
// A texture from this many bytes on is made only at the start of the work between frames.
constexpr size_t kLargeTexture = size_t(1) << 20;

double seconds(uint64_t ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

// The first pixel of `s`, as a surface of its own (null when it cannot be made).
SurfacePtr firstPixelOf(SDL_Surface* s) {
    SurfacePtr one(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, s->format->format));
    SDL_Rect r{0, 0, 1, 1};
    if (!one || SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE) != 0 || SDL_BlitSurface(s, &r, one.get(), nullptr) != 0)
        return nullptr;
    return one;
}
}  // namespace

bool TreeRenderer::mayMake() const { return ahead_ || !live_ || frame_ <= 1 || madeThisFrame_ < kFrameMakeBudget; }

void TreeRenderer::charge(uint64_t start) { madeThisFrame_ += seconds(SDL_GetPerformanceCounter() - start); }

void TreeRenderer::wantPicture(const std::string& path, int pw, int ph, bool ahead) {
    const std::string key = pw > 0 ? rasterKey(path, pw, ph) : path;
    if (pictures_.count(key)) return;
    auto [queued, fresh] = wantedKeys_.try_emplace(key, ahead);
    if (!fresh && (ahead || !queued->second)) return;
    // What a frame asks for goes before what hidden screens may show (a copy queued ahead before is
    // passed over once this one is made).
    queued->second = ahead;
    if (ahead) wantedPictures_.push_back({path, pw, ph, true, nextOrder_++});
    else wantedPictures_.push_front({path, pw, ph, false, nextOrder_++});
}

void TreeRenderer::wantLabel(Node* n, const Label* label, bool ahead) {
    auto [queued, fresh] = wantedLabelSet_.try_emplace(label, ahead);
    if (!fresh && (ahead || !queued->second)) return;
    queued->second = ahead;
    (ahead ? aheadLabels_ : wantedLabels_).push_back({NodeWatch(n), label, ahead, nextOrder_++});
}

bool TreeRenderer::labelNext() const {
    if (!wantedLabels_.empty()) return true;
    if (!wantedPictures_.empty() && !wantedPictures_.front().ahead) return false;
    return !aheadLabels_.empty() && (wantedPictures_.empty() || aheadLabels_.front().order < wantedPictures_.front().order);
}

TreeRenderer::Made TreeRenderer::makeOne() {
    // A frame's labels first, then its pictures: the player saw a frame without them. Then what
    // scans found, in the tree's order.
    while (!wantedLabels_.empty() || !aheadLabels_.empty() || !wantedPictures_.empty()) {
        Made made = Made::Nothing;
        if (labelNext()) {
            auto& from = wantedLabels_.empty() ? aheadLabels_ : wantedLabels_;
            WantedLabel w = std::move(from.front());
            from.pop_front();
            made = makeLabel(std::move(w));
        } else {
            WantedPicture w = std::move(wantedPictures_.front());
            wantedPictures_.pop_front();
            made = makePicture(std::move(w));
        }
        if (made != Made::Nothing) return made;
    }
    return Made::Nothing;
}

TreeRenderer::Made TreeRenderer::makeLabel(WantedLabel w) {
    // A copy queued ahead, passed over by a frame's since, leaves the frame's in the set.
    if (auto q = wantedLabelSet_.find(w.label); q != wantedLabelSet_.end() && q->second == w.ahead) wantedLabelSet_.erase(q);
    Node* n = w.node.get();
    if (!n || n->get<Label>() != w.label) return Made::Nothing;
    const Label& label = *w.label;
    if (label.text().empty()) return Made::Nothing;
    TextKey key{label.version(), label.text(), styleOf(n, label)};
    if (key.style.px < 1) return Made::Nothing;
    TextTexture& e = texts_[&label];
    e.used = frame_;
    if (e.key == key) return Made::Nothing;
    if (worker_ && RasterWorker::makesText()) {
        // The worker renders it; what it makes is taken in between later frames.
        auto queued = textIdOf_.find(&label);
        if (queued != textIdOf_.end() && textsAtWorker_.at(queued->second).key == key) return Made::Nothing;
        const uint64_t id = nextTextId_++;
        worker_->submitText(id, label.text(), key.style, boxPxOf(n), label.wrap);
        if (queued != textIdOf_.end()) textsAtWorker_.erase(queued->second);
        textIdOf_[&label] = id;
        textsAtWorker_.emplace(id, TextAtWorker{NodeWatch(n), &label, std::move(key), n->shownInTree()});
        return Made::Queued;
    }
    renderLabel(n, label, e, std::move(key));
    return Made::Label;
}

TreeRenderer::Made TreeRenderer::makePicture(WantedPicture w) {
    const std::string key = w.pw > 0 ? rasterKey(w.path, w.pw, w.ph) : w.path;
    if (auto q = wantedKeys_.find(key); q != wantedKeys_.end() && q->second == w.ahead) wantedKeys_.erase(q);
    if (pictures_.count(key) || svgOf_.count(key)) return Made::Nothing;
    if (w.path.rfind("emoji:", 0) == 0) {
        if (worker_ && RasterWorker::makesText()) {
            worker_->submitEmoji(key, w.path.substr(6));
            svgOf_.try_emplace(key, AtWorker{{}, 0});
            return Made::Queued;
        }
        emoji(w.path);
        return Made::Emoji;
    }
    const std::filesystem::path& file = fileOf(w.path);
    if (file.empty()) return Made::Nothing;
    // Made ahead past what an eviction keeps, it would only push out what was made before it, to
    // be made again at the next scan; it waits until a frame asks for it.
    const size_t bytes = size_t(std::max(w.pw, 1)) * size_t(std::max(w.ph, 1)) * 4;
    if (w.ahead && pictureBytes_ + pendingBytes_ + bytes > kPictureKeepBytes) return Made::Nothing;
    if (worker_ && isSvgFile(file)) {
        worker_->submit(key, sizedSvg(w.path, file, w.pw, w.ph), w.pw, w.ph);
        if (svgOf_.try_emplace(key, AtWorker{w.path, bytes}).second) pendingBytes_ += bytes;
        return Made::Queued;
    }
    raster(w.path, file, std::max(w.pw, 1), std::max(w.ph, 1));
    return Made::Raster;
}

double TreeRenderer::nextMakeCost() const {
    const bool text = worker_ && RasterWorker::makesText();
    if (labelNext()) return text ? 0 : costs_.label;
    if (wantedPictures_.empty()) return 0;
    const std::string& path = wantedPictures_.front().path;
    if (path.rfind("emoji:", 0) == 0) return text ? 0 : costs_.emoji;
    return worker_ ? 0 : costs_.raster;
}

void TreeRenderer::takeText(RasterWorker::TextDone d) {
    auto at = textsAtWorker_.find(d.id);
    if (at == textsAtWorker_.end()) return;  // asked for again since, or dropped
    Node* n = at->second.node.get();
    const Label* label = at->second.label;
    if (!n || n->get<Label>() != label) {
        textIdOf_.erase(label);
        textsAtWorker_.erase(at);
        return;
    }
    TextTexture& e = texts_[label];
    if (e.key == at->second.key) {  // made by a frame meanwhile
        textIdOf_.erase(label);
        textsAtWorker_.erase(at);
        return;
    }
    ++mutableStats().totalTextRenders;
    if (!d.image.surface) {
        e.used = std::max(e.used, frame_);
        setText(e, std::move(at->second.key), nullptr, 0, 0, d.image.pad, d.drawnPx);
        textIdOf_.erase(label);
        textsAtWorker_.erase(at);
        return;
    }
    upload_.emplace(Upload{BandedUpload(renderer_, std::move(d.image.surface)), {}, {}, {}, d.id, d.image.pad, d.drawnPx});
}

void TreeRenderer::uploadStep() {
    Upload& u = *upload_;
    constexpr size_t kBandBytes = size_t(512) << 10;
    const bool making = u.bands.making();
    const size_t bytes = u.bands.nextBytes(kBandBytes);
    const uint64_t t = SDL_GetPerformanceCounter();
    const bool whole = u.bands.step(kBandBytes);
    // Small steps say more about a call's overhead than about the copying.
    if (bytes >= (size_t(64) << 10)) {
        double& rate = making ? costs_.made : costs_.copied;
        rate = std::max(seconds(SDL_GetPerformanceCounter() - t) / double(bytes), rate * 0.8);
    }
    if (!whole) return;
    const int w = u.rasterW > 0 ? u.rasterW : u.bands.width(), h = u.rasterH > 0 ? u.rasterH : u.bands.height();
    TexturePtr tex = u.bands.takeTexture();
    const std::string why = tex ? std::string() : std::string(SDL_GetError());
    if (u.textId == 0) {
        auto at = svgOf_.find(u.key);
        if (at != svgOf_.end()) {
            pendingBytes_ -= std::min(pendingBytes_, at->second.bytes);
            svgOf_.erase(at);
            if (!pictures_.count(u.key)) keepPicture(u.key, u.svgPath, std::move(tex), w, h, u.look, why);
        }
    } else if (auto at = textsAtWorker_.find(u.textId); at != textsAtWorker_.end()) {
        Node* n = at->second.node.get();
        const Label* label = at->second.label;
        if (n && n->get<Label>() == label) {
            TextTexture& e = texts_[label];
            e.used = std::max(e.used, frame_);
            if (!(e.key == at->second.key)) setText(e, std::move(at->second.key), std::move(tex), w, h, u.pad, u.drawnPx);
        }
        textIdOf_.erase(label);
        textsAtWorker_.erase(at);
    }
    upload_.reset();
}

void TreeRenderer::dropMaking() {
    if (worker_) worker_->cancelQueued();
    ready_.clear();
    svgOf_.clear();
    pendingBytes_ = 0;
    readyTexts_.clear();
    textsAtWorker_.clear();
    textIdOf_.clear();
    upload_.reset();
}

bool TreeRenderer::prepare(Engine& engine, float pixelScale, double budgetSeconds) {
    // Another asset folder or another output density: the next draw starts the caches afresh.
    if (engine.services.resources != resources_ || (pixelScale > 0 && pixelScale != pixelScale_)) return false;
    const uint64_t start = SDL_GetPerformanceCounter();
    // Every step is small (a band of a layer or of a texture, one label handed to the worker), and
    // one is started only when what such steps took lately still fits, so the work ends within its
    // budget. The first step of any budget is always taken, so that no kind of step that once took
    // long waits for ever; a budget of nothing makes nothing.
    bool first = budgetSeconds > 0;
    auto elapsed = [&] { return seconds(SDL_GetPerformanceCounter() - start); };
    // A step may take somewhat longer than the longest of its kind lately: a margin is kept. A kind
    // never measured (a cost below 0) runs only as the first step, where whatever it takes fits.
    auto fits = [&](double cost) {
        return std::exchange(first, false) || (cost >= 0 && elapsed() + cost * 1.25 < budgetSeconds * 0.8);
    };
    // Runs `step` and keeps in `cost` what such steps take: the longest lately, forgotten by
    // `forget` at each step.
    auto timed = [&](double& cost, double forget, auto&& step) {
        const uint64_t t = SDL_GetPerformanceCounter();
        const auto r = step();
        cost = std::max(seconds(SDL_GetPerformanceCounter() - t), cost * (1 - forget));
        return r;
    };
    bool scanned = false;
    // What is made from here on is charged to this work's own budget, not to the frame's.
    ahead_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ahead_};
    // First, while every texture the last frame drew is still there. A band of the layer ahead
    // costs what it draws (its calls' pixels within it); choosing the layer is a step of its own.
    for (;;) {
        const double px = frameDraw_.nextAheadPixels();
        if (!fits(px > 0 ? px * costs_.aheadPixel : costs_.ahead)) break;
        const double t0 = elapsed();
        const bool made = frameDraw_.makeAhead(t0 < 3e-4);
        const double took = elapsed() - t0;
        if (!made) {
            first = first || (budgetSeconds > 0 && elapsed() < 1e-4);  // it only looked
            break;
        }
        if (px > 0) costs_.aheadPixel = std::max(took / px, costs_.aheadPixel * 0.95);
        else costs_.ahead = std::max(took, costs_.ahead * 0.8);
    }
    auto collect = [&] {
        if (!worker_) return;
        for (auto& d : worker_->collect()) ready_.push_back(std::move(d));
        for (auto& t : worker_->collectTexts()) readyTexts_.push_back(std::move(t));
    };
    collect();
    for (;;) {
        if (upload_) {
            const size_t bytes = upload_->bands.nextBytes(size_t(512) << 10);
            // Making a large texture is the longest step there is, and the one that varies most (a
            // software renderer clears fresh memory): it starts only a gap between frames.
            const bool making = upload_->bands.making();
            if (making && bytes > kLargeTexture && elapsed() > 3e-4) break;
            if (!fits(double(bytes) * (making ? costs_.made : costs_.copied))) break;
            uploadStep();
            continue;
        }
        if (!readyTexts_.empty()) {
            RasterWorker::TextDone d = std::move(readyTexts_.front());
            readyTexts_.pop_front();
            takeText(std::move(d));
            continue;
        }
        if (!ready_.empty()) {
            RasterWorker::Done d = std::move(ready_.front());
            ready_.erase(ready_.begin());
            auto at = svgOf_.find(d.key);
            if (at == svgOf_.end()) continue;
            if (pictures_.count(d.key) || !d.surface) {
                pendingBytes_ -= std::min(pendingBytes_, at->second.bytes);
                // An emoji without the face was reported when the face was looked for.
                if (pictures_.count(d.key)) {
                } else if (d.key.rfind("emoji:", 0) == 0) {
                    pictures_[d.key].used = frame_;
                    wantedKeys_.erase(d.key);
                } else {
                    adopt(d.key, at->second.svgPath, nullptr, d.look, d.error);
                }
                svgOf_.erase(at);
                continue;
            }
            // A picture of one colour is drawn as a fill, or turned as its one pixel stretched: a
            // full-screen dimmer needs a texture of one pixel, not twenty bands of a phone's screen.
            const int rw = d.surface->w, rh = d.surface->h;
            SurfacePtr one = d.look.flat && d.surface->format->BytesPerPixel == 4 ? firstPixelOf(d.surface.get()) : nullptr;
            const bool flat = one != nullptr;
            upload_.emplace(Upload{BandedUpload(renderer_, flat ? std::move(one) : std::move(d.surface)), d.key,
                                   at->second.svgPath, d.look, 0, 0, 0, flat ? rw : 0, flat ? rh : 0});
            continue;
        }
        // An empty queue costs nothing to look at: the step is left to the scan that fills it.
        const bool queued = !wantedLabels_.empty() || !aheadLabels_.empty() || !wantedPictures_.empty();
        if (queued && !fits(nextMakeCost())) break;
        const uint64_t t = SDL_GetPerformanceCounter();
        const Made made = makeOne();
        const double took = seconds(SDL_GetPerformanceCounter() - t);
        double* cost = made == Made::Label ? &costs_.label : made == Made::Emoji ? &costs_.emoji
                       : made == Made::Raster ? &costs_.raster : nullptr;
        if (cost) *cost = std::max(took, *cost * 0.8);
        if (made != Made::Nothing) continue;
        if (!scanned && frame_ >= nextScan_ && fits(costs_.scan)) {
            // Its cost follows the tree's size, which changes with the screens shown: what the
            // longest took is forgotten slowly, as scans come only every so many frames.
            timed(costs_.scan, 0.05, [&] {
                scan(engine);
                return true;
            });
            scanned = true;
            continue;
        }
        // Nothing left to do now: a text a frame drew is worth waiting for while the budget lasts
        // (this thread would only wait for the next frame), so that it is drawn from the next one.
        const bool shownAtWorker = std::any_of(textsAtWorker_.begin(), textsAtWorker_.end(),
                                               [](auto& kv) { return kv.second.shown; });
        const double left = budgetSeconds - elapsed();
        if (!worker_ || !shownAtWorker || left <= 0 || !worker_->waitForText(left * 0.75)) break;
        collect();
    }
    // What is made here counts against no frame.
    madeThisFrame_ = 0;
    // A scan that was due but did not fit the budget is work left too: it may find more to make.
    // (A budget of nothing only asks what is known to be left.)
    const bool scanDue = budgetSeconds > 0 && !scanned && frame_ >= nextScan_;
    return !wantedLabels_.empty() || !aheadLabels_.empty() || !wantedPictures_.empty() || !ready_.empty() ||
           !svgOf_.empty() || !textsAtWorker_.empty() || upload_ || scanDue;
}

void TreeRenderer::scan(Engine& engine) {
    nextScan_ = frame_ + kScanEvery;
    scanAll_ = false;
    scanNode(&engine.root(), std::nullopt, 0);
    scanAll_ = true;
    scanNode(&engine.root(), std::nullopt, 0);
}

void TreeRenderer::scanNode(Node* n, const std::optional<Node::WorldRect>& clip, int hidden) {
    if (n->destroyed()) return;
    hidden += n->shownSelf() ? 0 : 1;
    // The first walk stops below a node hidden inside a hidden screen.
    if (!scanAll_ && hidden > 1) return;
    // A shown node out of reach is skipped as the drawing skips it; a hidden one is scanned
    // wherever it lies, as a template or a screen shown later may stand anywhere.
    if (clip && n->shownSelf() && outOfReach(n, *clip)) return;
    const Node::WorldRect r = n->worldRect();
    const int pw = std::clamp(int(std::lround(std::fabs(r.x1 - r.x0) * pixelScale_)), 0, kMaxRaster);
    const int ph = std::clamp(int(std::lround(std::fabs(r.y1 - r.y0) * pixelScale_)), 0, kMaxRaster);
    // The picture's raster kept as used, or queued; the raster when there is one.
    auto keep = [&](const std::string& path) -> const Texture* {
        if (path.empty()) return nullptr;
        if (path.rfind("emoji:", 0) == 0) {
            if (auto it = pictures_.find(path); it != pictures_.end()) it->second.used = std::max(it->second.used, frame_ - 1);
            else wantPicture(path, 0, 0, true);
            return nullptr;
        }
        if (pw < 1 || ph < 1) return nullptr;
        const std::filesystem::path& file = fileOf(path);
        if (file.empty()) return nullptr;
        const bool svg = isSvgFile(file);
        const std::string key = svg ? rasterKey(path, pw, ph) : path;
        if (auto it = pictures_.find(key); it != pictures_.end()) {
            it->second.used = std::max(it->second.used, frame_ - 1);
            return &it->second;
        }
        wantPicture(path, svg ? pw : 0, svg ? ph : 0, true);
        return nullptr;
    };
    // Effect sprites come in power-of-two sizes up to about twice the node's size.
    auto keepSprite = [&](const std::string& path, int upTo) {
        if (!scanAll_) return;
        if (path.empty() || path.rfind("emoji:", 0) == 0) {
            keep(path);
            return;
        }
        const std::filesystem::path& file = fileOf(path);
        if (file.empty() || !isSvgFile(file)) return;
        for (int size = 16; size <= 512; size *= 2) {
            if (auto it = pictures_.find(rasterKey(path, size, size)); it != pictures_.end())
                it->second.used = std::max(it->second.used, frame_ - 1);
            else wantPicture(path, size, size, true);
            if (size >= upTo) break;
        }
    };
    for (auto& c : n->components()) {
        if (auto* anim = dynamic_cast<const SkeletonAnim*>(c.get())) {
            for (const std::string& sprite : effectSprites(anim->effect)) keepSprite(sprite, 2 * std::max(pw, ph));
        } else if (auto* burst = dynamic_cast<const ParticleBurst*>(c.get())) {
            keepSprite(burst->sprite, 64);
        } else if (auto* pic = dynamic_cast<const Picture*>(c.get())) {
            // A picture of one colour is drawn as a fill; a large translucent one is a copy of a
            // flat texture in software, made ahead too (a screen's tint over the whole canvas).
            const Texture* t = keep(pic->asset.path);
            if (t && t->flat) {
                const SDL_Color f = *t->flat;
                const Color tint = pic->color;
                const ScreenRect s = toScreen(r);
                frameDraw_.wantFlat(SDL_FRect{s.x, s.y, s.w, s.h}, SDL_Color{modulate(f.r, tint.r), modulate(f.g, tint.g),
                                                                               modulate(f.b, tint.b), modulate(f.a, tint.a)});
            }
        } else if (auto* button = dynamic_cast<const Button*>(c.get())) {
            keep(button->downFace.path);
        } else if (auto* label = dynamic_cast<const Label*>(c.get())) {
            if (label->text().empty()) continue;
            auto it = texts_.find(label);
            if (it != texts_.end()) it->second.used = std::max(it->second.used, frame_ - 1);
            // Shown labels are the drawing's; hidden ones are rendered ahead as they stand now.
            if (n->shownInTree()) continue;
            TextKey key{label->version(), label->text(), styleOf(n, *label)};
            if (key.style.px >= 1 && (it == texts_.end() || !(it->second.key == key))) wantLabel(n, label, true);
        }
    }
    if (n->children().empty()) return;
    std::optional<Node::WorldRect> inner = clip;
    if (n->get<ScrollView>()) {
        const Node::WorldRect view = viewportRect(n);
        inner = clip ? intersect(*clip, view) : view;
    }
    for (auto& c : n->children()) scanNode(c.get(), inner, hidden);
}

}  // namespace plat::sdl
