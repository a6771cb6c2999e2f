// Making ahead: what the renderer does between frames so that a frame the player sees seldom has
// to rasterise. The queue holds what frames asked for and could not make (new text past the budget,
// exact sizes of pictures drawn scaled); a scan of the whole tree, hidden screens and the templates
// of clones too, adds what they would show at their present size and keeps alive what is made.
#include <SDL.h>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"
#include "platform/sdl/TreeRenderer.h"

namespace plat::sdl {

namespace {
// A scan walks the whole tree; one every this many frames finds what new screens would show.
constexpr uint64_t kScanEvery = 30;
constexpr int kMaxRaster = 4096;

double seconds(uint64_t ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }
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
    if (ahead) wantedPictures_.push_back({path, pw, ph, true});
    else wantedPictures_.push_front({path, pw, ph, false});
}

void TreeRenderer::wantLabel(Node* n, const Label* label) {
    if (wantedLabelSet_.insert(label).second) wantedLabels_.push_back({NodeWatch(n), label});
}

bool TreeRenderer::makeOne() {
    // Labels first: they were asked for by a frame the player saw.
    while (!wantedLabels_.empty()) {
        WantedLabel w = std::move(wantedLabels_.front());
        wantedLabels_.pop_front();
        wantedLabelSet_.erase(w.label);
        Node* n = w.node.get();
        if (!n || n->get<Label>() != w.label) continue;
        const Label& label = *w.label;
        if (label.text().empty()) continue;
        TextKey key{label.version(), label.text(), styleOf(n, label)};
        if (key.style.px < 1) continue;
        TextTexture& e = texts_[&label];
        e.used = frame_;
        if (e.key == key) continue;
        renderLabel(n, label, e, std::move(key));
        return true;
    }
    while (!wantedPictures_.empty()) {
        WantedPicture w = std::move(wantedPictures_.front());
        wantedPictures_.pop_front();
        const std::string key = w.pw > 0 ? rasterKey(w.path, w.pw, w.ph) : w.path;
        if (auto q = wantedKeys_.find(key); q != wantedKeys_.end() && q->second == w.ahead) wantedKeys_.erase(q);
        if (pictures_.count(key) || svgOf_.count(key)) continue;
        if (w.path.rfind("emoji:", 0) == 0) {
            emoji(w.path);
            return true;
        }
        const std::filesystem::path& file = fileOf(w.path);
        if (file.empty()) continue;
        // Made ahead past what an eviction keeps, it would only push out what was made before it, to
        // be made again at the next scan; it waits until a frame asks for it.
        const size_t bytes = size_t(std::max(w.pw, 1)) * size_t(std::max(w.ph, 1)) * 4;
        if (w.ahead && pictureBytes_ + pendingBytes_ + bytes > kPictureKeepBytes) continue;
        if (worker_ && file.extension() == ".svg") {
            worker_->submit(key, sizedSvg(w.path, file, w.pw, w.ph), w.pw, w.ph);
            if (svgOf_.try_emplace(key, AtWorker{w.path, bytes}).second) pendingBytes_ += bytes;
        } else {
            raster(w.path, file, std::max(w.pw, 1), std::max(w.ph, 1));
        }
        return true;
    }
    return false;
}

bool TreeRenderer::prepare(Engine& engine, float pixelScale, double budgetSeconds) {
    // Another asset folder or another output density: the next draw starts the caches afresh.
    if (engine.services.resources != resources_ || (pixelScale > 0 && pixelScale != pixelScale_)) return false;
    const uint64_t start = SDL_GetPerformanceCounter();
    // A step of this work may take milliseconds (a frame drawn into a layer, the texture of a
    // full-screen picture), and the next is often like it: one is started only when a step as long
    // as the last still fits, so the work ends within its budget rather than a whole step past it.
    uint64_t stepStart = start;
    double lastStep = 0;
    auto timeLeft = [&] {
        const uint64_t now = SDL_GetPerformanceCounter();
        lastStep = seconds(now - stepStart);
        stepStart = now;
        return seconds(now - start) + lastStep < budgetSeconds;
    };
    bool scanned = false;
    // What is made from here on is charged to this work's own budget, not to the frame's.
    ahead_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ahead_};
    // First, while every texture the last frame drew is still there.
    while (timeLeft() && frameDraw_.makeAhead()) {
    }
    if (worker_)
        for (auto& d : worker_->collect()) ready_.push_back(std::move(d));
    while (timeLeft()) {
        if (!ready_.empty()) {
            RasterWorker::Done d = std::move(ready_.front());
            ready_.erase(ready_.begin());
            auto at = svgOf_.find(d.key);
            if (at == svgOf_.end()) continue;
            pendingBytes_ -= std::min(pendingBytes_, at->second.bytes);
            if (!pictures_.count(d.key)) adopt(d.key, at->second.svgPath, std::move(d.surface), d.look, d.error);
            svgOf_.erase(at);
            continue;
        }
        if (makeOne()) continue;
        if (scanned || frame_ < nextScan_) break;
        scan(engine);
        scanned = true;
    }
    // What is made here counts against no frame.
    madeThisFrame_ = 0;
    return !wantedLabels_.empty() || !wantedPictures_.empty() || !ready_.empty() || !svgOf_.empty();
}

void TreeRenderer::scan(Engine& engine) {
    nextScan_ = frame_ + kScanEvery;
    scanNode(&engine.root(), std::nullopt);
}

void TreeRenderer::scanNode(Node* n, const std::optional<Node::WorldRect>& clip) {
    if (n->destroyed()) return;
    // A shown node out of reach is skipped as the drawing skips it; a hidden one is scanned
    // wherever it lies, as a template or a screen shown later may stand anywhere.
    if (clip && n->shownSelf() && outOfReach(n, *clip)) return;
    const Node::WorldRect r = n->worldRect();
    const int pw = std::clamp(int(std::lround(std::fabs(r.x1 - r.x0) * pixelScale_)), 0, kMaxRaster);
    const int ph = std::clamp(int(std::lround(std::fabs(r.y1 - r.y0) * pixelScale_)), 0, kMaxRaster);
    auto keep = [&](const std::string& path) {
        if (path.empty()) return;
        if (path.rfind("emoji:", 0) == 0) {
            if (auto it = pictures_.find(path); it != pictures_.end()) it->second.used = std::max(it->second.used, frame_ - 1);
            else wantPicture(path, 0, 0, true);
            return;
        }
        if (pw < 1 || ph < 1) return;
        const std::filesystem::path& file = fileOf(path);
        if (file.empty()) return;
        const bool svg = file.extension() == ".svg";
        const std::string key = svg ? rasterKey(path, pw, ph) : path;
        if (auto it = pictures_.find(key); it != pictures_.end()) it->second.used = std::max(it->second.used, frame_ - 1);
        else wantPicture(path, svg ? pw : 0, svg ? ph : 0, true);
    };
    // Effect sprites come in power-of-two sizes up to about twice the node's size.
    auto keepSprite = [&](const std::string& path, int upTo) {
        if (path.empty() || path.rfind("emoji:", 0) == 0) return keep(path);
        const std::filesystem::path& file = fileOf(path);
        if (file.empty() || file.extension() != ".svg") return;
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
            keep(pic->asset.path);
        } else if (auto* button = dynamic_cast<const Button*>(c.get())) {
            keep(button->downFace.path);
        } else if (auto* label = dynamic_cast<const Label*>(c.get())) {
            if (label->text().empty()) continue;
            auto it = texts_.find(label);
            if (it != texts_.end()) it->second.used = std::max(it->second.used, frame_ - 1);
            // Shown labels are the drawing's; hidden ones are rendered ahead as they stand now.
            if (n->shownInTree()) continue;
            TextKey key{label->version(), label->text(), styleOf(n, *label)};
            if (key.style.px >= 1 && (it == texts_.end() || !(it->second.key == key))) wantLabel(n, label);
        }
    }
    if (n->children().empty()) return;
    std::optional<Node::WorldRect> inner = clip;
    if (n->get<ScrollView>()) {
        const Node::WorldRect view = viewportRect(n);
        inner = clip ? intersect(*clip, view) : view;
    }
    for (auto& c : n->children()) scanNode(c.get(), inner);
}

}  // namespace plat::sdl
