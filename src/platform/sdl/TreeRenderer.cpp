/*
 * Draws the node tree as frames of pictures, labels and effects, from caches of textures. Each
 * draw() flattens the tree into a list with opacity and clip worked out, skips what a full-canvas
 * picture hides, and sends the rest in order to frameDraw_. A live renderer avoids making textures
 * while it draws: it shows an older raster scaled, or nothing, and notes what it wants made; one
 * that is not live makes each exactly on the spot. makeOpening() can prepare surfaces before the
 * first draw(), which turns them into textures, and evict() trims the caches now and then.
 */
#include "platform/sdl/TreeRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"
#include "platform/sdl/CanvasGeometry.h"
#include "platform/sdl/RasterWorker.h"
#include "platform/sdl/RenderStats.h"
#include "platform/sdl/Shell.h"

namespace plat::sdl {

namespace fs = std::filesystem;

namespace {

// Upper limit for either side of a raster. The opening's plan and picture() both clamp to it, so a
// huge node asks for the same size in both.
constexpr int kMaxRaster = 4096;
// Text textures no frame used (nor a scan found in the tree) are kept this many frames.
constexpr uint64_t kKeepFrames = 300;

// Rotation of a node as drawn: its own plus every ancestor's (children of a spinning node spin).
float totalRotation(const Node* n) {
    float a = 0;
    for (; n; n = n->parent()) a += n->rotation;
    return a;
}

// One attribute as written. The quote is kept because the value may contain the other kind, and
// the tag is written back with it.
struct SvgAttr {
    std::string name, value;
    char quote = '"';
};

// The attributes of a tag's inside (`width="64" viewBox='0 0 64 64'`); nothing when anything in
// it is not an attribute.
std::optional<std::vector<SvgAttr>> parseAttributes(std::string_view s) {
    // An empty inside gives an empty list, not a failure. Unquoted values (`width=64`), bare names
    // and unclosed quotes give nullopt, and the callers then leave the tag as it is.
    std::vector<SvgAttr> out;
    size_t i = 0;
    auto space = [&] { while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i; };
    for (;;) {
        space();
        if (i == s.size()) return out;
        size_t start = i;
        while (i < s.size() && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i == start) return std::nullopt;
        SvgAttr a;
        a.name = std::string(s.substr(start, i - start));
        space();
        if (i >= s.size() || s[i] != '=') return std::nullopt;
        ++i;
        space();
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return std::nullopt;
        a.quote = s[i++];
        size_t end = s.find(a.quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        a.value = std::string(s.substr(i, end - i));
        i = end + 1;
        out.push_back(std::move(a));
    }
}

// The SVG resized to exactly `w` x `h` and stretched to fill it, as a picture fills its node;
// the rasteriser alone would keep the aspect ratio.
std::string stretchSvg(const std::string& svg, int w, int h) {
    // Text without a readable root tag comes back unchanged. Otherwise `<svg width="64"
    // height="32">` asked for at 128 x 128 becomes `<svg viewBox="0 0 64 32" width="128"
    // height="128" preserveAspectRatio="none">`.
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return svg;
    size_t close = svg.find('>', open);
    if (close == std::string::npos) return svg;
    size_t inner = open + 4, innerEnd = close;
    // A self-closing tag's slash is not an attribute; it stays in the tail that is appended at the
    // end.
    if (innerEnd > inner && svg[innerEnd - 1] == '/') --innerEnd;
    auto attrs = parseAttributes(std::string_view(svg).substr(inner, innerEnd - inner));
    if (!attrs) return svg;
    std::string ow, oh;
    bool hasViewBox = false;
    std::string tag = "<svg";
    for (auto& a : *attrs) {
        if (a.name == "width") ow = a.value;
        else if (a.name == "height") oh = a.value;
        else if (a.name == "viewBox") hasViewBox = true;
        // These three are written anew below, and a tag may not hold the same attribute twice.
        if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
        tag += ' ' + a.name + '=' + a.quote + a.value + a.quote;
    }
    // Reads the leading number, so `64px` counts as 64. Text without one, or a value not above
    // zero, gives 0, which means unusable.
    auto number = [](const std::string& v) {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        return end != v.c_str() && d > 0 ? d : 0.0;
    };
    if (!hasViewBox) {
        double nw = number(ow), nh = number(oh);
        if (nw <= 0 || nh <= 0) return svg;  // nothing to scale from: drawn as the rasteriser likes
        std::ostringstream vb;
        vb << " viewBox=\"0 0 " << nw << ' ' << nh << '"';
        tag += vb.str();
    }
    tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"";
    return svg.substr(0, open) + tag + svg.substr(innerEnd);
}

// Rows [y0, y1) of an SVG sized to pw x ph by stretchSvg, as an SVG of its own: the same picture
// through a viewBox cut to those rows, so bands rasterised apart and stacked give the whole raster.
// Empty when the root tag has no viewBox to cut.
std::string bandOf(const std::string& sized, int ph, int y0, int y1) {
    size_t open = sized.find("<svg");
    size_t close = open == std::string::npos ? open : sized.find('>', open);
    if (close == std::string::npos) return {};
    size_t inner = open + 4, innerEnd = close;
    if (innerEnd > inner && sized[innerEnd - 1] == '/') --innerEnd;
    auto attrs = parseAttributes(std::string_view(sized).substr(inner, innerEnd - inner));
    if (!attrs) return {};
    std::string tag = "<svg";
    bool cut = false;
    for (auto& a : *attrs) {
        // Replaced below by the band's own height; the width stays that of the whole raster.
        if (a.name == "height") continue;
        if (a.name == "viewBox") {
            double vx = 0, vy = 0, vw = 0, vh = 0;
            std::istringstream in(a.value);
            char sep;
            if (!(in >> vx)) return {};
            // The four numbers may be parted by spaces, or by a comma directly after a number.
            if (in.peek() == ',') in >> sep;
            if (!(in >> vy)) return {};
            if (in.peek() == ',') in >> sep;
            if (!(in >> vw)) return {};
            if (in.peek() == ',') in >> sep;
            if (!(in >> vh) || vh <= 0) return {};
            std::ostringstream vb;
            // The default of six digits would round the cut positions of a large viewBox, and
            // neighbouring bands would no longer meet exactly.
            vb.precision(10);
            // Rows map to viewBox units in proportion: with `0 0 64 64` at 400 rows, rows 100 to
            // 200 become `0 16 64 16`.
            vb << vx << ' ' << vy + vh * y0 / ph << ' ' << vw << ' ' << vh * (y1 - y0) / ph;
            a.value = vb.str();
            cut = true;
        }
        tag += ' ' + a.name + '=' + a.quote + a.value + a.quote;
    }
    if (!cut) return {};
    tag += " height=\"" + std::to_string(y1 - y0) + '"';
    return sized.substr(0, open) + tag + sized.substr(innerEnd);
}

}  // namespace

// Only a live renderer has a worker. Without one svgRaster() makes its rasters as it draws, so a
// single frame comes out complete.
TreeRenderer::TreeRenderer(SDL_Renderer* renderer, const WindowOptions& opt, bool live)
    : renderer_(renderer), live_(live), fonts_(opt), frameDraw_(renderer) {
    if (live_) worker_ = std::make_unique<RasterWorker>(fonts_);
}

// True from the second change in a row: sizes 10, 12, 14 on three successive frames give false,
// false, true. A single resize is therefore not taken for an animation. A skipped frame, or a
// second call within one frame, starts the count again, so each owner should ask once a frame.
bool TreeRenderer::Sizing::animating(int nw, int nh, uint64_t now) {
    bool changed = frame + 1 == now && (nw != w || nh != h);
    changing = changed ? changing + 1 : 0;
    w = nw;
    h = nh;
    frame = now;
    return changing >= 2;
}

// SDL textures belong to the renderer that made them, and this leaves the caches alone; clear() is
// what drops them.
void TreeRenderer::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    frameDraw_.attach(renderer);
}

// The worker was built on fonts_, so it has to be gone before clear() empties them.
TreeRenderer::~TreeRenderer() {
    worker_.reset();
    clear();
}

// Drops everything made from the renderer or the fonts, and what was still wanted. File lookups
// and SVG texts stay, since they depend on the asset folder alone.
void TreeRenderer::clear() {
    dropMaking();
    frameDraw_.clear();
    pictures_.clear();
    pictureBytes_ = 0;
    wantedPictures_.clear();
    wantedLabels_.clear();
    aheadLabels_.clear();
    wantedLabelSet_.clear();
    wantedKeys_.clear();
    lastRaster_.clear();
    texts_.clear();
    sizing_.clear();
    fonts_.clear();
    openedRasters_.clear();
    openedTexts_.clear();
}

// Draws one frame and returns whether frameDraw_ sent it. `held` is the button being pressed,
// whose down face replaces its picture.
bool TreeRenderer::draw(Engine& engine, float pixelScale, const Button* held) {
    auto& stats = mutableStats();
    stats.texturesRenderedThisFrame = 0;
    stats.picturesLoadedThisFrame = 0;
    stats.nodesDrawnThisFrame = 0;
    stats.picturesMissingThisFrame = 0;
    ++stats.framesDrawn;
    ++frame_;
    if (labels_) labels_->clear();
    frameDraw_.begin();
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    if (engine.services.resources != resources_) {
        // Another asset folder: every cached picture may mean another file now.
        resources_ = engine.services.resources;
        // What is still being made comes from the old folder and must not arrive under a key of
        // the new one. Label textures are kept, as they do not come from the folder.
        dropMaking();
        pictures_.clear();
        pictureBytes_ = 0;
        wantedPictures_.clear();
        wantedKeys_.clear();
        lastRaster_.clear();
        svgText_.clear();
        files_.clear();
    }

    // Reset before makeFirstFrame(), whose making time belongs to this frame's figure too.
    madeThisFrame_ = 0;

    const size_t firstSeen = collectShown(engine);
    if (frame_ == 1) makeFirstFrame(firstSeen);
    for (size_t i = firstSeen; i < items_.size(); ++i) {
        const Item& it = items_[i];
        ++stats.nodesDrawnThisFrame;
        // A node that is fully transparent or has an empty clip is skipped here, though it has
        // been counted as drawn above.
        if (it.opacity > 0.0f && setClip(it.clip)) drawNode(it.node, it.opacity, held);
    }
    stats.makeSecondsThisFrame = madeThisFrame_;
    if (!openingStandIns_.empty() && (openingWaiting_ == 0 || frame_ > kOpeningSwapFrames)) openingStandIns_.clear();
    openingWaiting_ = 0;
    stats.totalPicturesMissing += uint64_t(stats.picturesMissingThisFrame);
    const bool sent = frameDraw_.finish(draws_);
    stats.backdropCopied = frameDraw_.backdropCopied();
    stats.callsSentThisFrame = int(frameDraw_.callsSent());
    stats.frameSent = sent;
    stats.framesSent += sent;
    stats.pixelsRedrawnThisFrame = frameDraw_.pixelsRedrawn();
    stats.pictureBytes = pictureBytes_;
    // Prepared texts the first frame did not use are dropped. They are keyed by label address,
    // which means nothing once the label is gone.
    openedTexts_.clear();
    // Eviction sorts and scans whole caches, so it runs once in 60 frames.
    if (frame_ % 60 == 0) evict();
    return sent;
}

// Fills items_ in drawing order, parents before their children, and returns the index of the first
// one worth drawing. Earlier items stay in the list, so callers must start from that index.
size_t TreeRenderer::collectShown(Engine& engine) {
    // Opacity multiplies down the tree and clips narrow down it (a scroll view clips everything
    // below it to its viewport).
    items_.clear();
    collect(&engine.root(), 1.0f, std::nullopt, items_);
    // Everything before the last opaque screen that covers the canvas is hidden by it.
    for (size_t i = items_.size(); i-- > 0;)
        if (coversCanvas(items_[i].node)) return i;
    return 0;
}

float TreeRenderer::openingDensity(float area) const {
    if (!live_) return 1.0f;
    // A picture counts as large from a quarter of the canvas area on: one half as wide and half as
    // high as the canvas is exactly on that limit.
    return area * 4 >= (2 * kHalfW) * (2 * kHalfH) ? kOpeningDensityLarge : kOpeningDensity;
}

TreeRenderer::ShownRasters TreeRenderer::planShownRasters(size_t firstSeen) {
    // The pictures shown, each at its size, to be rasterised side by side and large ones in bands,
    // so the frame waits for the slowest band rather than for every picture in turn.
    ShownRasters plan;
    for (size_t i = firstSeen; i < items_.size(); ++i) {
        Node* n = items_[i].node;
        const auto* pic = n->get<Picture>();
        // Emoji come from the font, and nodes with no opacity are not drawn, so neither needs a
        // raster.
        if (!pic || pic->asset.empty() || isEmoji(pic->asset.path) || items_[i].opacity <= 0) continue;
        const fs::path& file = fileOf(pic->asset.path);
        if (file.empty() || !isSvgFile(file)) continue;
        ScreenRect r = toScreen(n->worldRect());
        const float density = pixelScale_ * openingDensity(r.w * r.h);
        const int pw = std::clamp(int(std::lround(r.w * density)), 1, kMaxRaster);
        const int ph = std::clamp(int(std::lround(r.h * density)), 1, kMaxRaster);
        std::string key = rasterKey(pic->asset.path, pw, ph);
        // A picture already cached, or shown by several nodes at the same size, is made once.
        if (pictures_.count(key) ||
            std::any_of(plan.wants.begin(), plan.wants.end(), [&](auto& w) { return w.key == key; }))
            continue;
        plan.wants.push_back({std::move(key), pic->asset.path, pw, ph});
    }
    // Pixels for one band. A raster of 1024 x 640 has 655360 pixels and is cut into 4 bands of 160
    // rows; there are never more than 8.
    constexpr int kBandPixels = 160 * 1024;
    for (const ShownRasters::Want& w : plan.wants) {
        const std::string sized = sizedSvg(w.path, fileOf(w.path), w.pw, w.ph);
        // Bands only pay where threads make them side by side: each parses the whole file.
        const int bands = kThreaded ? std::clamp(w.pw * w.ph / kBandPixels, 1, 8) : 1;
        const size_t first = plan.jobs.size();
        for (int b = 0; b < bands; ++b) {
            // Each band ends where the next begins, whatever the rounding: 1000 rows in 3 bands
            // give 0-333, 333-666 and 666-1000.
            const int y0 = w.ph * b / bands, y1 = w.ph * (b + 1) / bands;
            std::string band = bands == 1 ? sized : bandOf(sized, w.ph, y0, y1);
            if (band.empty()) {  // no viewBox to cut: the whole picture in one piece
                // Takes back this picture's bands, so that it has either all of its bands or one
                // whole job.
                plan.jobs.resize(first);
                plan.jobs.push_back({sized, w.pw, w.ph, 0, nullptr});
                break;
            }
            plan.jobs.push_back({std::move(band), w.pw, y1 - y0, y0, nullptr});
        }
        // One entry per want, in the same order: assemble() uses one index for both lists.
        plan.bandsOf.emplace_back(first, plan.jobs.size() - first);
    }
    return plan;
}

// Joins the finished jobs into whole pictures. It moves keys, paths and single surfaces out of the
// plan, so the plan is spent afterwards, and the jobs must have ended before the call.
std::vector<TreeRenderer::MadeRaster> TreeRenderer::assemble(ShownRasters& plan) {
    std::vector<MadeRaster> out;
    for (size_t i = 0; i < plan.wants.size(); ++i) {
        const auto [first, count] = plan.bandsOf[i];
        SurfacePtr whole;
        if (count == 1) {
            whole = std::move(plan.jobs[first].surface);
        } else {
            whole.reset(SDL_CreateRGBSurfaceWithFormat(0, plan.wants[i].pw, plan.wants[i].ph, 32, SDL_PIXELFORMAT_ARGB8888));
            for (size_t j = first; whole && j < first + count; ++j) {
                // One missing band discards the whole picture, so no raster with a hole is ever
                // cached.
                if (!plan.jobs[j].surface) {
                    whole.reset();
                    break;
                }
                // Without blending the band's pixels are copied with their alpha; blending would
                // mix them with the empty surface below.
                SDL_SetSurfaceBlendMode(plan.jobs[j].surface.get(), SDL_BLENDMODE_NONE);
                SDL_Rect at{0, plan.jobs[j].y0, plan.jobs[j].pw, plan.jobs[j].ph};
                SDL_BlitSurface(plan.jobs[j].surface.get(), nullptr, whole.get(), &at);
            }
        }
        // A picture whose bands could not be made is left to the usual path, which reports why.
        if (!whole) continue;
        const RasterLook look = lookOf(whole.get());
        out.push_back({std::move(plan.wants[i].key), std::move(plan.wants[i].path), std::move(whole), look});
    }
    return out;
}

// Turns what makeOpening() left into textures, then rasterises the shown pictures that are still
// missing. Adopting first matters: the plan skips what pictures_ already holds.
void TreeRenderer::makeFirstFrame(size_t firstSeen) {
    const uint64_t start = SDL_GetPerformanceCounter();
    for (MadeRaster& r : openedRasters_) {
        if (live_ && kOpeningDensity < 1) openingStandIns_[r.path] = r.key;
        adopt(r.key, r.path, std::move(r.surface), r.look, {});
    }
    openedRasters_.clear();
    if (!live_) return;  // an exact frame makes each picture as it draws it
    ShownRasters plan = planShownRasters(firstSeen);
    if (!plan.jobs.empty()) {
        rasteriseBands(plan.jobs);
        for (MadeRaster& r : assemble(plan)) adopt(r.key, r.path, std::move(r.surface), r.look, {});
    }
    charge(start);
}

// Prepares the first frame without touching the renderer: the results are surfaces, kept in
// openedRasters_ and openedTexts_ until draw() makes textures of them. Meant to run before the
// first draw().
void TreeRenderer::makeOpening(Engine& engine, float pixelScale) {
    resources_ = engine.services.resources;
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    const size_t firstSeen = collectShown(engine);
    // The rasters on threads of their own while this one lays out and renders the text.
    ShownRasters plan = planShownRasters(firstSeen);
    // The thread works on the local `plan` by reference, so it has to be joined before the plan is
    // read, moved or destroyed.
    std::thread rasters;
    if (!plan.jobs.empty()) {
        if (kThreaded) rasters = std::thread([&plan] { rasteriseBands(plan.jobs); });
        else if (!handOpeningToHost(plan)) rasteriseBands(plan.jobs);
    }
    for (size_t i = firstSeen; i < items_.size(); ++i) {
        Node* n = items_[i].node;
        const auto* label = n->get<Label>();
        if (!label || label->text().empty() || items_[i].opacity <= 0) continue;
        // Built just as drawLabel() builds its key. If the label or its style changes before the
        // first frame, the keys differ and the text is rendered again.
        TextKey key{label->version(), label->text(), styleOf(n, *label)};
        if (key.style.px < 1) continue;
        OpenedText t;
        t.image = fitText(n, *label, key.style, t.drawnPx);
        t.key = std::move(key);
        openedTexts_.insert_or_assign(label, std::move(t));
    }
    if (rasters.joinable()) rasters.join();
    // With jobs still at the host the plan is kept for openingOut() to complete; otherwise its
    // pictures are ready to be joined now.
    if (openingOut_ > 0) openingAtHost_ = std::move(plan);
    else openedRasters_ = assemble(plan);
    // The items point at nodes that may be gone by the first frame, which collects its own.
    items_.clear();
}

// Returns false only when the very first job is refused; the caller then rasterises them all
// itself. A later refusal is made up for here, one job at a time.
bool TreeRenderer::handOpeningToHost(ShownRasters& plan) {
    // The host either makes rasters or it does not: its answer to the first is its answer to all.
    for (size_t j = 0; j < plan.jobs.size(); ++j) {
        // The job's index is added to kOpeningRasterId, so that openingOut() can tell from a
        // finished id which job it answers.
        const BandJob& job = plan.jobs[j];
        if (!shell::submitRaster(kOpeningRasterId + uint32_t(j), job.svg, job.pw, job.ph, /*opening=*/true)) {
            if (j == 0) return false;
            plan.jobs[j].surface = rasteriseSvg(job.svg, job.pw, job.ph);
            continue;
        }
        ++openingOut_;
    }
    return true;
}

// Polled until it returns false. While jobs are out it only collects finished ones; when the last
// is in, the pictures are joined into openedRasters_ for the first frame.
bool TreeRenderer::openingOut() {
    if (openingOut_ == 0) return false;
    // Until the first frame the host holds no raster but the opening's.
    uint32_t id = 0;
    int w = 0, h = 0;
    while (openingOut_ > 0 && shell::readyRaster(id, w, h)) {
        // Taken from the host before the id is checked, so that one belonging to no job does not
        // stay in its queue.
        SurfacePtr s = hostRaster(id, w, h);
        const size_t j = id - kOpeningRasterId;
        if (id < kOpeningRasterId || j >= openingAtHost_.jobs.size()) continue;
        BandJob& job = openingAtHost_.jobs[j];
        // A raster the host could not deliver is made here instead, so the count still reaches
        // zero.
        job.surface = s ? std::move(s) : rasteriseSvg(job.svg, job.pw, job.ph);
        --openingOut_;
    }
    if (openingOut_ > 0) return true;
    openedRasters_ = assemble(openingAtHost_);
    openingAtHost_ = {};
    return false;
}

// Adds a node before its children, which makes list order drawing order. A hidden, destroyed or
// unreachable node takes its whole subtree with it.
void TreeRenderer::collect(Node* n, float opacity, const std::optional<Node::WorldRect>& clip, std::vector<Item>& out) {
    if (!n->shownSelf() || n->destroyed()) return;
    if (clip && outOfReach(n, *clip)) return;
    // Applies to the node itself as well as to those below: a group at 0.5 inside another at 0.5
    // draws at 0.25.
    if (auto* g = n->get<OpacityGroup>()) opacity *= g->alpha;
    out.push_back({n, opacity, clip});
    if (n->children().empty()) return;
    if (n->get<ScrollView>()) {
        Node::WorldRect view = viewportRect(n);
        // The narrower clip is for the children; the scroll view's own pictures were added above
        // with the outer clip.
        const std::optional<Node::WorldRect> inner = clip ? intersect(*clip, view) : view;
        for (auto& c : n->children()) collect(c.get(), opacity, inner, out);
    } else {
        for (auto& c : n->children()) collect(c.get(), opacity, clip, out);
    }
}

// Leaves a margin of the node's own size around it for children that stand out of it. With a clip
// starting at x = 0, a node 20 wide ending at -21 is skipped, while one ending at -15 is kept.
bool TreeRenderer::outOfReach(const Node* n, const Node::WorldRect& clip) {
    const Node::WorldRect r = n->worldRect();
    // A mirrored node may have its edges the wrong way round.
    const float x0 = std::min(r.x0, r.x1), x1 = std::max(r.x0, r.x1);
    const float y0 = std::min(r.y0, r.y1), y1 = std::max(r.y0, r.y1);
    const float w = x1 - x0, h = y1 - y0;
    // A node without a size says nothing about where its children are, so it is always kept.
    if (w <= 0 || h <= 0) return false;
    return x1 + w < clip.x0 || x0 - w > clip.x1 || y1 + h < clip.y0 || y0 - h > clip.y1;
}


// Must only be true when nothing behind can show through, since everything before the node is then
// left out. Hence the demand for full alpha and fill, no rotation up the tree, no fading and no
// clip. A needless false merely costs some drawing.
bool TreeRenderer::coversCanvas(const Node* n) {
    if (!n->opaque) return false;
    const auto* pic = n->get<Picture>();
    if (!pic || pic->asset.empty() || pic->color.a != 255 || pic->fillAmount < 1.0f) return false;
    for (const Node* p = n; p; p = p->parent())
        if (p->rotation != 0) return false;
    if (effectiveOpacity(n) < 1.0f || clipRect(n)) return false;
    const Node::WorldRect r = n->worldRect();
    return r.x0 <= -kHalfW && r.x1 >= kHalfW && r.y0 <= -kHalfH && r.y1 >= kHalfH;
}

// Returns false when nothing can be seen through the clip, and the caller must then skip the node.
// No clip at all is passed on as such and lifts the previous node's.
bool TreeRenderer::setClip(const std::optional<Node::WorldRect>& clip) {
    std::optional<SDL_Rect> want;
    if (clip) {
        // Canvas units to logical pixels (y down), edges rounded to whole units.
        int x0 = int(std::lround(clip->x0 + kHalfW)), x1 = int(std::lround(clip->x1 + kHalfW));
        // The canvas has y going up and SDL has it going down, so the clip's upper edge y1 becomes
        // the smaller coordinate.
        int y0 = int(std::lround(kHalfH - clip->y1)), y1 = int(std::lround(kHalfH - clip->y0));
        // An empty clip draws nothing; SDL would take an empty rect as no clip at all.
        if (x1 <= x0 || y1 <= y0) return false;
        want = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    }
    frameDraw_.setClip(want);
    return true;
}

// Components are drawn in the order the node holds them, later ones on top.
void TreeRenderer::drawNode(Node* n, float opacity, const Button* held) {
    const Button* button = n->get<Button>();
    bool down = button && button == held && !button->downFace.empty();
    bool pictureDrawn = false;
    for (auto& c : n->components()) {
        if (auto* pic = dynamic_cast<const Picture*>(c.get())) {
            // The down face takes the place of the first picture alone, with that picture's tint
            // and fill; further pictures are drawn as usual. Passing the same owner lets size
            // changes be followed across the swap.
            if (down && !pictureDrawn) drawPicture(n, button->downFace, pic->color, pic->fillAmount, opacity, pic);
            else if (!pic->asset.empty()) drawPicture(n, pic->asset, pic->color, pic->fillAmount, opacity, pic);
            pictureDrawn = true;
        } else if (auto* label = dynamic_cast<const Label*>(c.get())) {
            drawLabel(n, *label, opacity);
        } else if (auto* anim = dynamic_cast<const SkeletonAnim*>(c.get())) {
            if (anim->playing()) drawAnim(n, *anim, opacity);
        } else if (auto* burst = dynamic_cast<const ParticleBurst*>(c.get())) {
            if (burst->playing()) drawBurst(n, *burst, opacity);
        }
    }
    // A pressed button with no picture of its own still shows its down face, untinted and after
    // the other components.
    if (down && !pictureDrawn) drawPicture(n, button->downFace, Color{}, 1.0f, opacity, button);
}

void TreeRenderer::copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                        const SDL_FPoint* centre, SDL_RendererFlip flip) {
    frameDraw_.copy(tex, src, dst, angle, centre, flip);
}

void TreeRenderer::fillRect(const SDL_FRect& dst, SDL_Color c) { frameDraw_.fill(dst, c); }

void TreeRenderer::shape(std::vector<SDL_Vertex>&& v, SDL_BlendMode mode) { frameDraw_.shape(std::move(v), mode); }

// ---- pictures

const fs::path& TreeRenderer::fileOf(const std::string& path) {
    // Misses are remembered too, as empty paths, so the folder is not searched on every frame. The
    // returned reference stays valid while other paths are added, until files_ is cleared.
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    fs::path f = resources_ ? resources_->pictureFile(path) : fs::path{};
    if (f.empty())
        warnOnce("picture:" + path,
                 resources_ ? "missing picture " + path + " (no img/" + path + ".svg or .png in " +
                                  resources_->root().string() + ")"
                            : "no resources set: cannot draw picture " + path);
    return files_.emplace(path, std::move(f)).first->second;
}

TreeRenderer::Texture* TreeRenderer::emoji(const std::string& path) {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        // Past the frame's making budget the emoji is only noted as wanted, and the node goes
        // without it this frame.
        if (!mayMake()) {
            wantPicture(path, 0, 0);
            ++mutableStats().picturesMissingThisFrame;
            return nullptr;
        }
        const uint64_t start = SDL_GetPerformanceCounter();
        Texture t;
        // The emoji sequence itself follows a prefix of six characters.
        std::string seq = path.substr(6);
        if (TTF_Font* font = fonts_.emoji()) {
            SurfacePtr s(TTF_RenderUTF8_Blended(font, seq.c_str(), SDL_Color{255, 255, 255, 255}));
            if (s) t.tex.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
            tagTexture(t.tex.get(), false);
            if (t.tex) {
                t.w = s->w;
                t.h = s->h;
            } else {
                warnOnce("picture:" + path, "cannot draw emoji picture " + path + ": " + SDL_GetError());
            }
        }
        ++mutableStats().picturesLoadedThisFrame;
        ++mutableStats().totalPictureLoads;
        t.bytes = size_t(t.w) * size_t(t.h) * 4;
        pictureBytes_ += t.bytes;
        // Stored even when drawing failed, with a null texture and 0 bytes, so a broken emoji is
        // not tried again on each frame.
        it = pictures_.emplace(path, std::move(t)).first;
        wantedKeys_.erase(path);
        charge(start);
    }
    it->second.used = frame_;
    return it->second.tex ? &it->second : nullptr;
}

// For example `path@64x32`. Each size of an SVG is a cache entry of its own.
std::string TreeRenderer::rasterKey(const std::string& path, int pw, int ph) {
    return path + '@' + std::to_string(pw) + 'x' + std::to_string(ph);
}

std::string TreeRenderer::sizedSvg(const std::string& path, const fs::path& file, int pw, int ph) {
    auto txt = svgText_.find(path);
    // The file is read once; later sizes are cut from the kept text until the asset folder
    // changes.
    if (txt == svgText_.end()) txt = svgText_.emplace(path, readWholeFile(file).text).first;
    return stretchSvg(txt->second, pw, ph);
}

// Gives the picture at once, making it on the calling thread if it is not cached. A failure is
// cached as well and returns null.
TreeRenderer::Texture* TreeRenderer::raster(const std::string& path, const fs::path& file, int pw, int ph) {
    bool svg = isSvgFile(file);
    // A bitmap has one size of its own, so it is cached under its path alone and `pw` and `ph`
    // play no part.
    std::string key = svg ? rasterKey(path, pw, ph) : path;
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        const uint64_t start = SDL_GetPerformanceCounter();
        SurfacePtr s;
        std::string error;
        if (svg) {
            if (live_ && frame_ > 1) ++mutableStats().rastersOnDrawingThread;
            s = rasteriseSvg(sizedSvg(path, file, pw, ph), pw, ph);
            if (!s) error = IMG_GetError();
        } else {
            const FileRead bytes = readWholeFile(file);  // a FIFO at the name is refused, not waited on
            if (bytes.ok()) s.reset(IMG_Load_RW(SDL_RWFromConstMem(bytes.text.data(), int(bytes.text.size())), 1));
            if (!s) error = bytes.ok() ? IMG_GetError() : "cannot read " + file.string();
        }
        const RasterLook look = s ? lookOf(s.get()) : RasterLook{};
        // Bitmaps pass an empty SVG path, which keeps them out of lastRaster_.
        it = adopt(key, svg ? path : std::string(), std::move(s), look, error);
        charge(start);
    }
    it->second.used = frame_;
    return it->second.tex ? &it->second : nullptr;
}

// Makes the texture for a surface and caches it. A null surface is cached as a failure with
// `loadError` as its reason; if the texture fails instead, SDL's own error is used.
std::unordered_map<std::string, TreeRenderer::Texture>::iterator TreeRenderer::adopt(
    const std::string& key, const std::string& svgPath, SurfacePtr s, const RasterLook& look,
    const std::string& loadError) {
    TexturePtr tex(s ? SDL_CreateTextureFromSurface(renderer_, s.get()) : nullptr);
    return keepPicture(key, svgPath, std::move(tex), s ? s->w : 0, s ? s->h : 0, look,
                       s ? std::string(SDL_GetError()) : loadError);
}

std::unordered_map<std::string, TreeRenderer::Texture>::iterator TreeRenderer::keepPicture(
    const std::string& key, const std::string& svgPath, TexturePtr tex, int w, int h, const RasterLook& look,
    const std::string& why) {
    Texture t;
    t.tex = std::move(tex);
    if (t.tex) {
        tagTexture(t.tex.get(), look.opaque);
        t.w = w;
        t.h = h;
        // Memory is counted from the real texture, which can be smaller than `w` x `h`: a flat
        // picture may be held in a single pixel.
        int tw = 0, th = 0;
        SDL_QueryTexture(t.tex.get(), nullptr, nullptr, &tw, &th);
        t.bytes = size_t(tw) * size_t(th) * 4;
        t.flat = look.flat;
        SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex.get(), SDL_ScaleModeLinear);
    } else {
        warnOnce("picture-load:" + key, "cannot load picture " + key + ": " + why);
    }
    ++mutableStats().picturesLoadedThisFrame;
    ++mutableStats().totalPictureLoads;
    pictureBytes_ += t.bytes;
    auto it = pictures_.insert_or_assign(key, std::move(t)).first;
    it->second.used = frame_;
    // Remembers the newest raster of the file, which svgRaster() draws scaled while another size
    // is being made.
    if (!svgPath.empty()) lastRaster_[svgPath] = key;
    wantedKeys_.erase(key);
    return it;
}

// Finds the texture for a picture at a size in output pixels. Null means nothing to draw this
// frame: the file is missing or broken, or the picture is yet to be made.
TreeRenderer::Texture* TreeRenderer::picture(const std::string& path, int pw, int ph, const void* owner) {
    if (isEmoji(path)) return emoji(path);
    const fs::path& file = fileOf(path);
    if (file.empty()) return nullptr;
    pw = std::clamp(pw, 1, kMaxRaster);
    ph = std::clamp(ph, 1, kMaxRaster);
    if (isSvgFile(file)) return svgRaster(path, file, pw, ph, owner);
    if (!pictures_.count(path) && !mayMake()) {
        wantPicture(path, 0, 0);
        ++mutableStats().picturesMissingThisFrame;
        return nullptr;
    }
    return raster(path, file, pw, ph);
}

TreeRenderer::Texture* TreeRenderer::heldStandIn(const std::string& path, const std::string& exact) {
    if (openingStandIns_.empty()) return nullptr;
    auto s = openingStandIns_.find(path);
    if (s == openingStandIns_.end() || s->second == exact) return nullptr;
    auto it = pictures_.find(s->second);
    if (it == pictures_.end() || !it->second.tex) return nullptr;
    it->second.used = frame_;
    return &it->second;
}

// Tries in turn the exact raster, the file's latest one at another size, a request to the worker
// with nothing drawn, and last making it here.
TreeRenderer::Texture* TreeRenderer::svgRaster(const std::string& path, const fs::path& file, int pw, int ph,
                                               const void* owner) {
    if (!live_) return raster(path, file, pw, ph);
    // Sizes are followed on every frame, so that a pop-in is seen as one from its second frame.
    const bool animating = owner && sizing_[owner].animating(pw, ph, frame_);
    const std::string exact = rasterKey(path, pw, ph);
    if (auto it = pictures_.find(exact); it != pictures_.end()) {
        if (Texture* held = heldStandIn(path, exact)) return held;
        it->second.used = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    if (auto last = lastRaster_.find(path); last != lastRaster_.end()) {
        auto it = pictures_.find(last->second);
        if (it != pictures_.end() && it->second.tex) {
            // A size that holds still gets its exact raster before the next frame.
            if (!animating) wantPicture(path, pw, ph);
            // Tells draw() that the opening's swap still has to wait for this picture.
            if (openingStandIns_.count(path)) ++openingWaiting_;
            it->second.used = frame_;
            return &it->second;
        }
    }
    // Nothing of this file to draw yet. Only the first frame rasterises an SVG itself; later ones
    // leave it to the worker and draw it once it is made.
    if (frame_ > 1 && worker_) {
        wantPicture(path, pw, ph);
        ++mutableStats().picturesMissingThisFrame;
        return nullptr;
    }
    return raster(path, file, pw, ph);
}

TreeRenderer::Texture* TreeRenderer::sprite(const std::string& path, float px) {
    if (path.empty()) return nullptr;
    if (isEmoji(path)) return emoji(path);
    const fs::path& file = fileOf(path);
    if (file.empty()) return nullptr;
    // Sizes are rounded up to a power of two from 16 to 512, so that sprites of many sizes share a
    // few rasters: 40 px uses 64, and 600 px uses 512.
    int size = 16;
    while (size < px && size < 512) size *= 2;
    if (isSvgFile(file)) return svgRaster(path, file, size, size, nullptr);
    return raster(path, file, size, size);
}

void TreeRenderer::drawPicture(Node* n, const PictureAsset& asset, Color color, float fill, float opacity,
                               const void* owner) {
    ScreenRect s = toScreen(n->worldRect());
    fill = std::clamp(fill, 0.0f, 1.0f);
    float alpha = color.a / 255.0f * opacity;
    // Below half a step of alpha the byte would round to 0, so such a picture could not be seen.
    if (s.w < 0.01f || s.h < 0.01f || fill <= 0 || alpha < 0.5f / 255) return;
    Texture* t = picture(asset.path, int(std::lround(s.w * pixelScale_)), int(std::lround(s.h * pixelScale_)), owner);
    if (!t) return;
    SDL_FRect dst{s.x, s.y, s.w, s.h};
    if (isEmoji(asset.path)) {
        // Emoji keep their shape inside the node.
        float k = std::min(s.w / t->w, s.h / t->h);
        // Centred at the largest scale that fits: a 100 x 100 emoji in a node of 100 x 50 is drawn
        // 50 x 50, starting 25 from the left.
        dst = {s.x + (s.w - t->w * k) / 2, s.y + (s.h - t->h * k) / 2, t->w * k, t->h * k};
    }
    SDL_Rect src{0, 0, t->w, t->h};
    if (fill < 1) {
        // Shows the left part of the picture. A 200 pixel wide texture at fill 0.3 uses 60
        // columns, and the target shrinks by the rounded share 60 / 200, so the visible part is
        // not stretched.
        src.w = std::max(1, int(std::lround(t->w * fill)));
        dst.w *= float(src.w) / float(t->w);
    }
    // Nodes turn counterclockwise in a canvas with y up, SDL turns clockwise.
    float angle = -totalRotation(n);
    if (t->flat && angle == 0) {
        // Mirroring a flat picture changes nothing; the tint and opacity modulate its colour as
        // they would modulate the copy.
        const SDL_Color f = *t->flat;
        const SDL_Color c{modulate(f.r, color.r), modulate(f.g, color.g), modulate(f.b, color.b),
                          modulate(f.a, toByte(alpha))};
        if (c.a > 0) fillRect(dst, c);
        return;
    }
    SDL_SetTextureBlendMode(t->tex.get(), SDL_BLENDMODE_BLEND);
    // The texture is shared by every node showing this picture, so tint and alpha are set anew
    // before each copy.
    SDL_SetTextureColorMod(t->tex.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t->tex.get(), toByte(alpha));
    int flip = (s.flipX ? SDL_FLIP_HORIZONTAL : 0) | (s.flipY ? SDL_FLIP_VERTICAL : 0);
    // A flat picture's texture may be one pixel: any part of it is the whole.
    const SDL_Rect* part = t->flat ? nullptr : &src;
    if (angle == 0 && flip == 0) {
        copy(t->tex.get(), part, dst);
        return;
    }
    Vec2 p = n->worldPos();
    // The node's position is the pivot, and SDL wants it relative to the target's corner: a pivot
    // at 350 with the corner at 300 gives 50.
    SDL_FPoint centre{p.x + kHalfW - dst.x, kHalfH - p.y - dst.y};
    copy(t->tex.get(), part, dst, angle, &centre, SDL_RendererFlip(flip));
}

// ---- labels

TextStyle TreeRenderer::styleOf(const Node* n, const Label& label) const {
    // Font size in output pixels: size 20 on a node scaled 1.5 with a pixel scale of 2 gives 60.
    // The absolute value keeps mirrored nodes positive.
    TextStyle style;
    style.px = int(std::lround(label.fontSize() * std::fabs(n->worldScale().y) * pixelScale_));
    style.color = label.color();
    style.bold = label.bold;
    style.outline = label.outline;
    const Node::WorldRect r = n->worldRect();
    // 0 for labels that do not wrap, so a change of their box width alone does not change the
    // cache key.
    style.wrapPx = label.wrap ? int(std::lround(std::fabs(r.x1 - r.x0) * pixelScale_)) : 0;
    style.align = label.align;
    return style;
}

void TreeRenderer::drawLabel(Node* n, const Label& label, float opacity) {
    if (label.text().empty()) return;
    TextStyle style = styleOf(n, label);
    if (style.px < 1) return;
    TextKey key{label.version(), label.text(), style};

    // Entries go by the label's address; the stored key decides whether the texture still shows
    // its present text and style.
    TextTexture& e = texts_[&label];
    // Asked on every frame, even when the texture fits, since the count only grows over successive
    // frames.
    const bool animating = e.sizing.animating(style.px, style.wrapPx, frame_);
    e.used = frame_;
    float stretch = 1;
    if (!(e.key == key)) {
        // The old key with the new sizes put in. If it then equals the new key, the text and the
        // rest of its look are the same and only the size differs.
        TextKey sameLook = e.key;
        sameLook.style.px = style.px;
        sameLook.style.wrapPx = style.wrapPx;
        if (live_ && e.tex && sameLook == key) {
            // Only the size changed (a pop-in, a pulse): the last texture is drawn scaled, and once
            // the size holds still the exact one is rendered between frames.
            stretch = float(style.px) / float(std::max(1, e.key.style.px));
            // While the size keeps changing nothing is requested, as a texture made for one
            // frame's size would be outdated on the next.
            if (!animating) wantLabel(n, &label);
        } else if (mayMake()) {
            renderLabel(n, label, e, std::move(key));
        } else {
            // New text past the frame's budget: drawn from the next frame on, never stale.
            wantLabel(n, &label);
            return;
        }
    }
    drawLabelTexture(n, label, e, stretch, opacity);
}

// Box width in output pixels, rounded down so that the text is held to whole pixels inside it:
// 100.4 units at a scale of 2 give 200.
int TreeRenderer::boxPxOf(const Node* n) const { return int(std::floor(toScreen(n->worldRect()).w * pixelScale_)); }

TextImage TreeRenderer::fitText(Node* n, const Label& label, const TextStyle& style, int& drawnPx) {
    ++mutableStats().totalTextRenders;
    return plat::sdl::fitText(fonts_, label.text(), style, boxPxOf(n), label.wrap, drawnPx);
}

// Makes the label's texture now, using the image from makeOpening() if its key still matches.
void TreeRenderer::renderLabel(Node* n, const Label& label, TextTexture& e, TextKey key) {
    const uint64_t start = SDL_GetPerformanceCounter();
    TextImage img;
    if (auto opened = openedTexts_.find(&label); opened != openedTexts_.end() && opened->second.key == key) {
        img = std::move(opened->second.image);
        e.drawnPx = opened->second.drawnPx;
        openedTexts_.erase(opened);
    } else {
        img = fitText(n, label, key.style, e.drawnPx);
    }
    TexturePtr tex(img.surface ? SDL_CreateTextureFromSurface(renderer_, img.surface.get()) : nullptr);
    setText(e, std::move(key), std::move(tex), img.surface ? img.surface->w : 0, img.surface ? img.surface->h : 0,
            img.pad, e.drawnPx);
    charge(start);
}

// Puts a finished texture into the entry. The key is stored even when the texture is null, so a
// label with nothing to show is not rendered again on each frame.
void TreeRenderer::setText(TextTexture& e, TextKey key, TexturePtr tex, int w, int h, int pad, int drawnPx) {
    e.key = std::move(key);
    e.tex = std::move(tex);
    e.w = e.tex ? w : 0;
    e.h = e.tex ? h : 0;
    e.pad = pad;
    e.drawnPx = drawnPx;
    if (e.tex) {
        tagTexture(e.tex.get(), false);
        SDL_SetTextureBlendMode(e.tex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.tex.get(), SDL_ScaleModeLinear);
    }
    ++mutableStats().texturesRenderedThisFrame;
}

void TreeRenderer::drawLabelTexture(Node* n, const Label& label, const TextTexture& e, float stretch, float opacity) {
    if (!e.tex || opacity * 255 < 0.5f) return;
    ScreenRect s = toScreen(n->worldRect());
    // From texture pixels to canvas units: a texture 240 wide at stretch 1.25 and pixel scale 2 is
    // drawn 150 wide.
    float k = stretch / pixelScale_;
    float w = e.w * k, h = e.h * k, pad = e.pad * k;
    if (labels_)
        labels_->push_back(LabelFit{n, s.w, s.h, w - 2 * pad, h - 2 * pad, e.key.style.px, e.drawnPx, label.wrap});
    // The outline margin hangs outside the box on the aligned side, so the glyphs and not their
    // outline meet its edge.
    float x = label.align == Align::Left    ? s.x - pad
              : label.align == Align::Right ? s.x + s.w - w + pad
                                            : s.x + (s.w - w) / 2;
    float y = s.y + (s.h - h) / 2;
    // Whole output pixels keep the glyphs sharp.
    x = std::round(x * pixelScale_) / pixelScale_;
    // At a pixel scale of 2, 10.3 becomes 20.6, rounds to 21 and is drawn at 10.5.
    y = std::round(y * pixelScale_) / pixelScale_;
    SDL_FRect dst{x, y, w, h};
    // Only the opacity is applied here, as the colours are already in the texture.
    SDL_SetTextureAlphaMod(e.tex.get(), toByte(opacity));
    float angle = -totalRotation(n);
    if (angle == 0) {
        copy(e.tex.get(), nullptr, dst);
        return;
    }
    Vec2 p = n->worldPos();
    SDL_FPoint centre{p.x + kHalfW - x, kHalfH - p.y - y};
    copy(e.tex.get(), nullptr, dst, angle, &centre);
}

// Pictures go by memory, labels and size records by age: those unused for more than kKeepFrames
// frames are dropped.
void TreeRenderer::evict() {
    auto old = [this](uint64_t used) { return used + kKeepFrames < frame_; };
    // Pictures stay for the session while they fit the budget; beyond it the least recently drawn
    // (or made ahead) go first, never one this frame drew.
    const size_t budget = kPictureBudgetBytes;
    if (pictureBytes_ > budget) {
        // Keys are copied out, so erasing from pictures_ cannot disturb the walk. Sorting the
        // pairs puts the longest unused first.
        std::vector<std::pair<uint64_t, std::string>> byUse;
        byUse.reserve(pictures_.size());
        for (auto& [key, t] : pictures_)
            if (t.used < frame_) byUse.emplace_back(t.used, key);
        std::sort(byUse.begin(), byUse.end());
        for (auto& [used, key] : byUse) {
            // Once started, eviction goes on down to kPictureKeepBytes rather than stopping at the
            // budget.
            if (pictureBytes_ <= kPictureKeepBytes) break;
            dropPicture(pictures_.find(key));
        }
        // Forgets latest rasters that were just dropped, so no path points at a missing entry.
        std::erase_if(lastRaster_, [&](auto& kv) { return !pictures_.count(kv.second); });
    }
    std::erase_if(texts_, [&](auto& kv) { return old(kv.second.used); });
    std::erase_if(sizing_, [&](auto& kv) { return old(kv.second.frame); });
}

void TreeRenderer::dropPicture(std::unordered_map<std::string, Texture>::iterator it) {
    if (it == pictures_.end()) return;
    // The byte count is unsigned, so the subtraction is capped to keep it from wrapping below
    // zero.
    pictureBytes_ -= std::min(pictureBytes_, it->second.bytes);
    pictures_.erase(it);
}

}  // namespace plat::sdl
