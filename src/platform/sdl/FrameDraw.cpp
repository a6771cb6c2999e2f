#include "platform/sdl/FrameDraw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/sdl/RenderStats.h"

namespace plat::sdl {

namespace {

constexpr float kCanvasW = 720, kCanvasH = 1280;
// A layer no frame copied or made for this long is forgotten (FrameDraw::forget): 4 bytes a pixel
// of the whole canvas.
constexpr int kKeepBackdropFrames = 120;
// Translucent fills from this many output pixels on are copies of a flat texture (see sendFill).
constexpr int kFlatCopyPixels = 64 * 64;
constexpr size_t kFlatTextures = 6;
// A flat texture a hidden screen will need is made between frames from this share of the canvas on.
constexpr double kFlatAheadShare = 0.25;
// A layer is mended where at most this many calls changed, over at most this part of the canvas;
// past that it is drawn again whole.
constexpr size_t kMendCalls = 24;
constexpr double kMendArea = 0.8;

std::atomic<uint64_t> nextSerial{1};

// A serial and the opaque flag share the texture's user data: serial * 2 + opaque.
uint64_t tagOf(SDL_Texture* tex) { return uint64_t(reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(tex))); }

bool sameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool sameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    return a.has_value() == b.has_value() && (!a || sameRect(*a, *b));
}
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && sameColour(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

void tagTexture(SDL_Texture* tex, bool opaque) {
    if (!tex) return;
    const uint64_t tag = nextSerial.fetch_add(1) * 2 + (opaque ? 1 : 0);
    SDL_SetTextureUserData(tex, reinterpret_cast<void*>(uintptr_t(tag)));
}

void FrameDraw::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    // The GL renderers clip with the scissor test, which leaves every pixel inside as it was; the
    // software one clips a scaled copy's source rect and triangles' spans, which may move a pixel.
    SDL_RendererInfo info{};
    clipsExact_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") != 0;
    // They blend a translucent fill on the GPU as fast as any copy: the flat textures (see sendFill)
    // are the software renderer's alone. Made in the frame, a new one the canvas's size cost a
    // phone's browser 70 ms (12 MB cleared and filled, then uploaded).
    flatCopies_ = !clipsExact_;
}

void FrameDraw::begin() {
    calls_.clear();
    clip_.reset();
}

void FrameDraw::copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                     const SDL_FPoint* centre, SDL_RendererFlip flip) {
    Recorded r;
    DrawCall& c = r.call;
    c.texture = tex;
    if (src) c.src = *src;
    c.dst = dst;
    c.angle = angle;
    if (centre) {
        c.centre = *centre;
        c.hasCentre = true;
    }
    c.flip = flip;
    SDL_GetTextureBlendMode(tex, &c.blend);
    SDL_GetTextureColorMod(tex, &c.mod.r, &c.mod.g, &c.mod.b);
    SDL_GetTextureAlphaMod(tex, &c.mod.a);
    const uint64_t tag = tagOf(tex);
    r.serial = tag / 2;
    r.opaque = tag & 1;
    r.clip = clip_;
    calls_.push_back(std::move(r));
}

void FrameDraw::fill(const SDL_FRect& dst, SDL_Color c) {
    Recorded r;
    r.call.kind = DrawCall::Kind::Fill;
    r.call.dst = dst;
    r.call.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;  // the canvas is opaque
    r.call.mod = c;
    r.clip = clip_;
    calls_.push_back(std::move(r));
}

void FrameDraw::shape(std::vector<SDL_Vertex>&& v, SDL_BlendMode mode) {
    Recorded r;
    r.call.kind = DrawCall::Kind::Shape;
    r.call.blend = mode;
    r.call.vertices = std::move(v);
    r.clip = clip_;
    calls_.push_back(std::move(r));
}

bool FrameDraw::same(const Recorded& a, const Recorded& b) {
    const DrawCall &x = a.call, &y = b.call;
    if (x.kind != y.kind || x.blend != y.blend || !sameColour(x.mod, y.mod) || !sameClip(a.clip, b.clip)) return false;
    switch (x.kind) {
        case DrawCall::Kind::Copy:
            return a.serial != 0 && a.serial == b.serial && sameRect(x.src, y.src) && sameRect(x.dst, y.dst) &&
                   x.angle == y.angle && x.hasCentre == y.hasCentre &&
                   (!x.hasCentre || (x.centre.x == y.centre.x && x.centre.y == y.centre.y)) && x.flip == y.flip;
        case DrawCall::Kind::Fill: return sameRect(x.dst, y.dst);
        case DrawCall::Kind::Shape:
            return std::equal(x.vertices.begin(), x.vertices.end(), y.vertices.begin(), y.vertices.end(), sameVertex);
    }
    return false;
}

bool FrameDraw::overCanvas(const Recorded& r) {
    const DrawCall& c = r.call;
    if (c.kind == DrawCall::Kind::Shape || r.clip || c.angle != 0) return false;
    return c.dst.x <= 0 && c.dst.y <= 0 && c.dst.x + c.dst.w >= kCanvasW && c.dst.y + c.dst.h >= kCanvasH;
}

bool FrameDraw::hides(const Recorded& r) {
    if (!overCanvas(r)) return false;
    const DrawCall& c = r.call;
    if (c.blend == SDL_BLENDMODE_NONE) return true;  // replaces every pixel, whatever it holds
    return c.kind == DrawCall::Kind::Copy && c.blend == SDL_BLENDMODE_BLEND && c.mod.a == 255 && r.opaque;
}

bool FrameDraw::alike(const std::vector<Recorded>& a, const std::vector<Recorded>& b, size_t first, size_t count) {
    return a.size() >= count && b.size() >= first + count &&
           std::equal(a.begin(), a.begin() + count, b.begin() + first, same);
}

bool FrameDraw::finish(std::vector<DrawCall>* log) {
    if (log) log->clear();
    ++frames_;
    backdropCopied_ = false;
    callsSent_ = 0;
    pixelsRedrawn_ = 0;
    size_t first = 0;
    for (size_t i = calls_.size(); i-- > 0;)
        if (hides(calls_[i])) {
            first = i;
            break;
        }
    // The layer boundary: the last call over the whole canvas that lets what is under it show.
    size_t boundary = first;
    for (size_t i = calls_.size(); i-- > first + 1;)
        if (overCanvas(calls_[i])) {
            boundary = i;
            break;
        }

    size_t from = first;
    std::optional<Recorded> backdrop;
    if (boundary > first) {
        Layer* layer = holding(calls_, first, boundary);
        // A few calls under the dialog changed (a label's value): only where they draw is drawn again.
        if (!layer) layer = mend(first, boundary);
        // The frame before drew the same under the boundary (with or without a dialog over it): what
        // is under a dialog that has just opened is kept from its first frame on.
        if (!layer && alike(last_, calls_, first, boundary - first)) layer = build(calls_, first, boundary, nullptr);
        if (layer) {
            Recorded& copy = backdrop.emplace();
            copy.call.texture = layer->tex.get();
            copy.call.blend = SDL_BLENDMODE_NONE;
            copy.call.dst = SDL_FRect{0, 0, kCanvasW, kCanvasH};
            copy.serial = layer->serial;
            copy.opaque = true;
            copy.grewFrom = layer->grewFrom;
            copy.grewIn = layer->grewIn;
            layer->used = frames_;
            inUse_ = layer;
            from = boundary;
            backdropCopied_ = true;
        }
    }
    if (!backdropCopied_) inUse_ = nullptr;
    bool sent = true;
    if (retained_) {
        sent = sendRetained(backdrop, from, log);
    } else {
        if (backdrop) send(*backdrop, log);
        for (size_t i = from; i < calls_.size(); ++i) send(calls_[i], log);
    }
    sendClip(std::nullopt);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // This frame's calls, from the first one seen, are the next frame's `last_`.
    calls_.erase(calls_.begin(), calls_.begin() + first);
    lastStable_ = calls_.size() == last_.size() && alike(last_, calls_, 0, calls_.size());
    std::swap(calls_, last_);
    destroyedAtFinish_ = texturesDestroyed();
    for (Layer& l : layers_)
        if (l.tex && frames_ - l.used > kKeepBackdropFrames) forget(l);
    return sent;
}

void FrameDraw::forget(Layer& l) {
    // The GL renderers make a texture at once, on the GPU: there the memory goes back. The software
    // renderer clears a fresh one (3.6 MB at 1x), the longest single step between frames there, so
    // it keeps the texture for the next layer and lets go of what it holds.
    if (clipsExact_) {
        l = Layer{};
        return;
    }
    if (l.calls.empty()) return;
    l.calls.clear();
    l.serial = nextSerial.fetch_add(1);
    l.grewFrom = 0;
    l.grewIn = Region{};
}

void FrameDraw::setRetained(bool on) {
    retained_ = on;
    shown_ = false;
    keptDrawn_ = false;
    if (!on) kept_ = Layer{};
}

bool FrameDraw::sendRetained(const std::optional<Recorded>& backdrop, size_t from, std::vector<DrawCall>* log) {
    sending_.clear();
    if (backdrop) sending_.push_back(*backdrop);
    sending_.insert(sending_.end(), calls_.begin() + long(from), calls_.end());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int w = std::max(1, int(std::lround(kCanvasW * sx))), h = std::max(1, int(std::lround(kCanvasH * sy)));
    const bool sameOutput = shown_ && ow == shownW_ && oh == shownH_;
    if (!targetsRefused_ && (!kept_.tex || kept_.w != w || kept_.h != h)) {
        kept_.tex.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        kept_.w = w;
        kept_.h = h;
        keptDrawn_ = false;
        if (kept_.tex) SDL_SetTextureScaleMode(kept_.tex.get(), SDL_ScaleModeNearest);
        else targetsRefused_ = true;
    }
    const auto present = [&] {
        sendClip(std::nullopt);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        shown_ = true;
        shownW_ = ow;
        shownH_ = oh;
    };
    // Without a texture to keep it in, the frame goes straight to the output.
    const auto sendWhole = [&] {
        present();
        for (const Recorded& r : sending_) send(r, log);
        std::swap(kept_.calls, sending_);
        return true;
    };
    if (!kept_.tex) {
        if (sameOutput && sending_.size() == kept_.calls.size() && alike(kept_.calls, sending_, 0, sending_.size()))
            return false;  // the output shows this very frame
        return sendWhole();
    }
    std::optional<Region> hurt;
    if (keptDrawn_) hurt = damage(sending_, 0, sending_.size(), kept_.calls, sending_.size() + kept_.calls.size());
    // What changed off the canvas changes no pixel.
    if (hurt) hurt->clipTo(SDL_Rect{0, 0, int(kCanvasW), int(kCanvasH)});
    if (hurt && hurt->empty()) {
        std::swap(kept_.calls, sending_);
        if (sameOutput) return false;  // the output shows this very frame
    } else {
        if (hurt && hurt->area() > kMendArea * kCanvasW * kCanvasH) hurt.reset();
        if (!repaint(kept_.tex.get(), w, h, sending_, 0, sending_.size(), hurt)) {
            // The texture cannot be drawn into after all: from now on the frame is sent whole.
            targetsRefused_ = true;
            kept_.tex.reset();
            keptDrawn_ = false;
            return sendWhole();
        }
        pixelsRedrawn_ = hurt ? uint64_t(std::lround(hurt->area() * sx * sy)) : uint64_t(w) * uint64_t(h);
        keptDrawn_ = true;
        std::swap(kept_.calls, sending_);
    }
    present();
    Recorded copy;
    copy.call.texture = kept_.tex.get();
    copy.call.blend = SDL_BLENDMODE_NONE;
    copy.call.dst = SDL_FRect{0, 0, kCanvasW, kCanvasH};
    send(copy, log);
    return true;
}

FrameDraw::Layer* FrameDraw::holding(const std::vector<Recorded>& calls, size_t first, size_t end) {
    for (Layer& l : layers_)
        if (l.tex && l.calls.size() == end - first && alike(l.calls, calls, first, end - first)) return &l;
    return nullptr;
}

FrameDraw::Layer* FrameDraw::layerFor(const std::vector<Recorded>& calls, size_t first, size_t end, const Layer* keep,
                                      Layer*& base, bool mayMakeTexture) {
    if (targetsRefused_) return nullptr;
    // A layer that holds the first calls of these already is copied and the rest drawn over it.
    base = nullptr;
    for (Layer& l : layers_)
        if (l.tex && !l.calls.empty() && l.calls.size() < end - first && alike(l.calls, calls, first, l.calls.size()) &&
            (!base || l.calls.size() > base->calls.size()))
            base = &l;
    // Into the other layer than the base, and never into the one to keep; else the one used longest ago.
    Layer* into = nullptr;
    for (Layer& l : layers_)
        if (&l != base && &l != keep && (!into || l.used < into->used)) into = &l;
    if (!into) return nullptr;

    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int w = std::max(1, int(std::lround(kCanvasW * sx))), h = std::max(1, int(std::lround(kCanvasH * sy)));
    if (!into->tex || into->w != w || into->h != h) {
        if (!mayMakeTexture) return nullptr;
        *into = Layer{};
        into->tex.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!into->tex) {
            targetsRefused_ = true;  // the renderer draws into no texture: every frame is drawn whole
            return nullptr;
        }
        into->w = w;
        into->h = h;
        SDL_SetTextureScaleMode(into->tex.get(), SDL_ScaleModeNearest);
        if (base && (base->w != w || base->h != h)) base = nullptr;
    }
    return into;
}

FrameDraw::Layer* FrameDraw::build(const std::vector<Recorded>& calls, size_t first, size_t end, const Layer* keep) {
    Layer* base = nullptr;
    Layer* into = layerFor(calls, first, end, keep, base);
    if (!into) return nullptr;
    const int w = into->w, h = into->h;
    // The window's clip is left off, so that it is off again when the window's state comes back.
    sendClip(std::nullopt);
    if (SDL_SetRenderTarget(renderer_, into->tex.get()) != 0) {
        targetsRefused_ = true;
        *into = Layer{};
        return nullptr;
    }
    SDL_RenderSetScale(renderer_, float(w) / kCanvasW, float(h) / kCanvasH);
    size_t i = first;
    if (base) {
        SDL_SetTextureBlendMode(base->tex.get(), SDL_BLENDMODE_NONE);
        const SDL_FRect all{0, 0, kCanvasW, kCanvasH};
        SDL_RenderCopyF(renderer_, base->tex.get(), nullptr, &all);
        i += base->calls.size();
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (; i < end; ++i) send(calls[i], nullptr);
    sendClip(std::nullopt);
    SDL_SetRenderTarget(renderer_, nullptr);  // the window's viewport, scale and clip come back
    into->calls.assign(calls.begin() + first, calls.begin() + end);
    into->used = frames_;
    into->serial = nextSerial.fetch_add(1);
    into->grewFrom = 0;
    return into;
}

void FrameDraw::sendClip(const std::optional<SDL_Rect>& clip) {
    if (sameClip(clip, sentClip_)) return;
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    sentClip_ = clip;
}

void FrameDraw::send(const Recorded& r, std::vector<DrawCall>* log) {
    const DrawCall& c = r.call;
    sendClip(r.clip);
    switch (c.kind) {
        case DrawCall::Kind::Copy:
            sendCopy(renderer_, c);
            break;
        case DrawCall::Kind::Fill:
            sendFill(c, log);
            return;
        case DrawCall::Kind::Shape:
            SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            SDL_RenderGeometry(renderer_, nullptr, c.vertices.data(), int(c.vertices.size()), nullptr, 0);
            break;
    }
    ++callsSent_;
    if (log) log->push_back(c);
}

// SDL's software renderer blends a translucent fill pixel by pixel, and a texture with an alpha
// channel and an alpha modulation too (both about 2 ns a pixel); a texture with no alpha channel,
// modulated by one alpha, it blends several pixels at a time, five times faster. So a large
// translucent fill (the dimmer behind every dialog) is sent as a copy of a flat texture of its
// colour at its size in output pixels, one to one, modulated by its alpha: the same blend.
void FrameDraw::sendFill(const DrawCall& c, std::vector<DrawCall>* log) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The software renderer truncates a scaled size; the texture matches what it draws.
    const int pw = int(c.dst.w * sx), ph = int(c.dst.h * sy);
    SDL_Texture* flat = flatCopies_ && c.blend == SDL_BLENDMODE_BLEND && pw * ph >= kFlatCopyPixels ? flatTexture(pw, ph, c.mod) : nullptr;
    if (flat) {
        DrawCall copy;
        copy.texture = flat;
        copy.dst = c.dst;
        copy.blend = SDL_BLENDMODE_BLEND;
        copy.mod.a = c.mod.a;
        SDL_SetTextureBlendMode(flat, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(flat, c.mod.a);
        SDL_RenderCopyF(renderer_, flat, nullptr, &c.dst);
        ++callsSent_;
        if (log) log->push_back(copy);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, c.blend);
    SDL_SetRenderDrawColor(renderer_, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
    SDL_RenderFillRectF(renderer_, &c.dst);
    ++callsSent_;
    if (log) log->push_back(c);
}

namespace {

// Where a call may change pixels, in logical pixels, grown to whole pixels and a margin for
// filtering; empty when it draws nothing.
SDL_Rect reach(const DrawCall& c, const std::optional<SDL_Rect>& clip) {
    float x0, y0, x1, y1;
    if (c.kind == DrawCall::Kind::Shape) {
        if (c.vertices.empty()) return {};
        x0 = x1 = c.vertices[0].position.x;
        y0 = y1 = c.vertices[0].position.y;
        for (const SDL_Vertex& v : c.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
    } else if (c.angle != 0) {
        // Turned about its centre: the circle through the rect's farthest corner.
        const float cx = c.dst.x + (c.hasCentre ? c.centre.x : c.dst.w / 2);
        const float cy = c.dst.y + (c.hasCentre ? c.centre.y : c.dst.h / 2);
        const float dx = std::max(std::fabs(cx - c.dst.x), std::fabs(c.dst.x + c.dst.w - cx));
        const float dy = std::max(std::fabs(cy - c.dst.y), std::fabs(c.dst.y + c.dst.h - cy));
        const float r = std::sqrt(dx * dx + dy * dy);
        x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    } else {
        x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    }
    SDL_Rect r{int(std::floor(x0)) - 2, int(std::floor(y0)) - 2, 0, 0};
    r.w = int(std::ceil(x1)) + 2 - r.x;
    r.h = int(std::ceil(y1)) + 2 - r.y;
    if (clip) {
        SDL_Rect in{};
        if (!SDL_IntersectRect(&r, &*clip, &in)) return {};
        r = in;
    }
    return r;
}

// Whether the call is drawn pixel for pixel the same when clipped: a copy at its texture's own
// size and fills are; a scaled or turned copy and triangles may sample differently at a clip's edge.
bool clipsExactly(const DrawCall& c, float sx, float sy) {
    if (c.kind == DrawCall::Kind::Fill) return true;
    if (c.kind == DrawCall::Kind::Shape || c.angle != 0) return false;
    int w = c.src.w, h = c.src.h;
    if (w <= 0 && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
    return std::fabs(float(w) - c.dst.w * sx) < 0.01f && std::fabs(float(h) - c.dst.h * sy) < 0.01f;
}

}  // namespace

void FrameDraw::sendWithin(Recorded r, const SDL_Rect& area) {
    SDL_Rect in = area;
    if (r.clip && !SDL_IntersectRect(&*r.clip, &area, &in)) return;
    const SDL_Rect at = reach(r.call, r.clip);
    SDL_Rect hit{};
    if (!SDL_IntersectRect(&at, &area, &hit)) return;
    r.clip = in;
    send(r, nullptr);
}

std::optional<Region> FrameDraw::damage(const std::vector<Recorded>& calls, size_t first, size_t end,
                                        const std::vector<Recorded>& before, size_t maxCalls) const {
    Region hurt;
    auto drawn = [&](const Recorded& r) { hurt.add(reach(r.call, r.clip)); };
    // A copy of a layer that was mended since is the same call but where the mend drew.
    auto grown = [&](const Recorded& a, const Recorded& b) {
        if (a.grewFrom == 0 || a.grewFrom != b.serial) return false;
        Recorded as = b;
        as.serial = a.serial;
        return same(a, as);
    };
    auto alikeHere = [&](const Recorded& a, const Recorded& b) {
        if (same(a, b)) return true;
        if (!grown(a, b)) return false;
        hurt.add(a.grewIn);
        return true;
    };
    const size_t n = end - first, m = before.size();
    size_t head = 0;
    while (head < n && head < m && alikeHere(calls[first + head], before[head])) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && alikeHere(calls[end - 1 - tail], before[m - 1 - tail])) ++tail;
    // The calls that differ: one for one where as many are drawn, else the whole run between the
    // ends that are alike.
    size_t count = 0;
    if (n == m) {
        for (size_t i = head; i < n - tail; ++i) {
            if (alikeHere(calls[first + i], before[i])) continue;
            drawn(calls[first + i]), drawn(before[i]);
            ++count;
        }
    } else {
        for (size_t i = head; i < m - tail; ++i) drawn(before[i]);
        for (size_t i = first + head; i < end - tail; ++i) drawn(calls[i]);
        count = std::max(n, m) - head - tail;
    }
    if (count > maxCalls) return std::nullopt;
    if (clipsExact_) return hurt;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // A call that is not drawn exactly when clipped is drawn whole: each rect it touches grows to
    // take it in (and rects that then overlap become one).
    for (bool grew = true; grew && !hurt.empty();) {
        grew = false;
        for (size_t i = first; i < end; ++i) {
            const SDL_Rect r = reach(calls[i].call, calls[i].clip);
            if (SDL_RectEmpty(&r) || !hurt.touches(r) || clipsExactly(calls[i].call, sx, sy)) continue;
            grew = hurt.takeInWhere(r) || grew;
        }
    }
    return hurt;
}

bool FrameDraw::repaint(SDL_Texture* tex, int w, int h, const std::vector<Recorded>& calls, size_t first, size_t end,
                        const std::optional<Region>& within) {
    // The window's clip is left off, so that it is off again when the window's state comes back.
    sendClip(std::nullopt);
    if (SDL_SetRenderTarget(renderer_, tex) != 0) return false;
    SDL_RenderSetScale(renderer_, float(w) / kCanvasW, float(h) / kCanvasH);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!within) {
        SDL_RenderClear(renderer_);
        for (size_t i = first; i < end; ++i) send(calls[i], nullptr);
    }
    // Each rect is drawn as the whole frame draws it there: cleared, then every call that reaches
    // it, clipped to it. No call drawn differently when clipped reaches into a rect it is not
    // wholly inside (damage grew the rect to take it in).
    for (const SDL_Rect& rect : within ? *within : Region{}) {
        sendClip(rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        const SDL_FRect all{0, 0, kCanvasW, kCanvasH};
        SDL_RenderFillRectF(renderer_, &all);
        for (size_t i = first; i < end; ++i) sendWithin(calls[i], rect);
    }
    sendClip(std::nullopt);
    SDL_SetRenderTarget(renderer_, nullptr);  // the window's viewport, scale and clip come back
    return true;
}

FrameDraw::Layer* FrameDraw::mend(size_t first, size_t end) {
    // The layer most like these calls: the longest run alike at both ends.
    Layer* best = nullptr;
    size_t bestHead = 0, bestTail = 0;
    const size_t n = end - first;
    for (Layer& l : layers_) {
        if (!l.tex || l.calls.empty()) continue;
        const size_t m = l.calls.size();
        size_t head = 0;
        while (head < n && head < m && same(calls_[first + head], l.calls[head])) ++head;
        size_t tail = 0;
        while (tail < n - head && tail < m - head && same(calls_[end - 1 - tail], l.calls[m - 1 - tail])) ++tail;
        if (!best || head + tail > bestHead + bestTail) best = &l, bestHead = head, bestTail = tail;
    }
    if (!best) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (best->w != int(std::lround(kCanvasW * sx)) || best->h != int(std::lround(kCanvasH * sy))) return nullptr;
    const std::optional<Region> hurt = damage(calls_, first, end, best->calls, kMendCalls);
    if (!hurt || hurt->area() > kMendArea * kCanvasW * kCanvasH) return nullptr;
    if (!hurt->empty()) {
        if (!repaint(best->tex.get(), best->w, best->h, calls_, first, end, hurt)) return nullptr;
        best->grewFrom = best->serial;
        best->grewIn = *hurt;
        best->serial = nextSerial.fetch_add(1);
    }
    best->calls.assign(calls_.begin() + first, calls_.begin() + end);
    best->used = frames_;
    return best;
}

// ---- the last frame drawn ahead, in bands

namespace {
// Rows of the canvas a band of the layer drawn ahead takes (about a millisecond of a frame in software).
constexpr int kAheadBandRows = 160;
}  // namespace

bool FrameDraw::makeAhead(bool mayMakeTexture) {
    if (flatCopies_ && !dimmerMade_) {
        // The dimmer behind every dialog: black, the canvas's size, before anything else.
        dimmerMade_ = true;
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        wantedFlats_.push_front({int(kCanvasW * sx), int(kCanvasH * sy), 0});
    }
    if (flatCopies_ && (flatAhead_ || !wantedFlats_.empty())) {
        if (!mayMakeTexture && flatAhead_ && flatAhead_->bands.making()) return false;
        makeFlatAhead();
        return true;
    }
    // last_ names the textures of the last frame: all still there while none has been destroyed.
    if (!lastStable_ || last_.empty() || texturesDestroyed() != destroyedAtFinish_) {
        ahead_.reset();
        return false;
    }
    if (ahead_ && !aheadStillGood()) ahead_.reset();
    // Choosing the layer is a step of its own: it may make the layer's texture, which in software
    // costs as much as a few bands.
    if (!ahead_) return !holding(last_, 0, last_.size()) && startAhead(mayMakeTexture);
    drawAheadBand();
    return true;
}

void FrameDraw::wantFlat(const SDL_FRect& dst, SDL_Color c) {
    if (!flatCopies_ || c.a == 255) return;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // As sendFill sizes it; only a large one costs enough to make in a frame to be worth it.
    const int w = int(dst.w * sx), h = int(dst.h * sy);
    if (double(w) * h < kFlatAheadShare * double(kCanvasW * sx) * double(kCanvasH * sy)) return;
    const uint32_t rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    for (Flat& f : flats_)
        if (f.w == w && f.h == h && f.rgb == rgb) {
            f.used = frames_;
            return;
        }
    const auto isIt = [&](const WantedFlat& f) { return f.w == w && f.h == h && f.rgb == rgb; };
    if ((flatAhead_ && isIt(flatAhead_->flat)) || std::any_of(wantedFlats_.begin(), wantedFlats_.end(), isIt)) return;
    if (wantedFlats_.size() < kFlatTextures) wantedFlats_.push_back({w, h, rgb});
}

void FrameDraw::makeFlatAhead() {
    // A flat texture as flatTexture makes it, filled in bands from a few rows of its colour.
    if (!flatAhead_) {
        const WantedFlat f = wantedFlats_.front();
        wantedFlats_.pop_front();
        const bool made = std::any_of(flats_.begin(), flats_.end(), [&](const Flat& k) { return k.w == f.w && k.h == f.h && k.rgb == f.rgb; });
        SurfacePtr rows(made || f.w < 1 || f.h < 1 ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, f.w, std::clamp(f.h, 1, 128), 32, SDL_PIXELFORMAT_RGB888));
        if (!rows) return;
        SDL_FillRect(rows.get(), nullptr, f.rgb);
        flatAhead_.emplace(FlatAhead{BandedUpload(renderer_, std::move(rows), f.h), f});
        return;
    }
    if (!flatAhead_->bands.step(size_t(512) << 10)) return;
    const WantedFlat& f = flatAhead_->flat;
    if (TexturePtr tex = flatAhead_->bands.takeTexture()) keepFlat(f.w, f.h, f.rgb, std::move(tex));
    flatAhead_.reset();
}

bool FrameDraw::aheadStillGood() const {
    const AheadBuild& a = *ahead_;
    // Another frame than the one being drawn, or its layers drawn into by a frame since.
    if (a.into->tex.get() != a.tex || !a.into->calls.empty()) return false;
    if (a.calls.size() != last_.size() || !alike(a.calls, last_, 0, last_.size())) return false;
    return !a.base || (a.base->tex.get() == a.baseTex && a.base->calls.size() == a.baseCalls &&
                       alike(a.base->calls, a.calls, 0, a.baseCalls));
}

bool FrameDraw::startAhead(bool mayMakeTexture) {
    // The whole last frame, for a dialog that opens over it; never over the layer it copies now.
    Layer* base = nullptr;
    Layer* into = layerFor(last_, 0, last_.size(), inUse_, base, mayMakeTexture);
    if (!into) return false;
    AheadBuild a;
    a.into = into;
    a.tex = into->tex.get();
    a.base = base;
    a.baseTex = base ? base->tex.get() : nullptr;
    a.baseCalls = base ? base->calls.size() : 0;
    a.calls = last_;
    into->calls.clear();  // holds nothing until it is whole
    into->used = frames_;
    // A band's clip cuts no call that is not drawn exactly when clipped: the edges move down past them.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    std::vector<std::pair<int, int>> whole;  // rows such calls reach
    for (size_t i = a.baseCalls; i < a.calls.size(); ++i) {
        const Recorded& r = a.calls[i];
        if (clipsExactly(r.call, sx, sy)) continue;
        const SDL_Rect at = reach(r.call, r.clip);
        if (!SDL_RectEmpty(&at)) whole.emplace_back(at.y, at.y + at.h);
    }
    const int height = int(kCanvasH);
    a.cuts.push_back(0);
    for (int y = kAheadBandRows; y < height;) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (auto [y0, y1] : whole)
                if (y0 < y && y < y1) y = y1, moved = true;
        }
        if (y >= height) break;
        a.cuts.push_back(y);
        y += kAheadBandRows;
    }
    a.cuts.push_back(height);
    ahead_ = std::move(a);
    return true;
}

double FrameDraw::nextAheadPixels() const {
    if (!ahead_ || (flatCopies_ && (!dimmerMade_ || flatAhead_ || !wantedFlats_.empty()))) return 0;
    const AheadBuild& a = *ahead_;
    const SDL_Rect band{0, a.cuts[a.band], int(kCanvasW), a.cuts[a.band + 1] - a.cuts[a.band]};
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The band is cleared or copied from the base, then every call that reaches it drawn there.
    double px = double(band.w) * band.h;
    for (size_t i = a.base ? a.baseCalls : 0; i < a.calls.size(); ++i) {
        const Recorded& r = a.calls[i];
        SDL_Rect at = reach(r.call, r.clip), hit{};
        if (SDL_IntersectRect(&at, &band, &hit)) px += double(hit.w) * hit.h;
    }
    return px * sx * sy;
}

void FrameDraw::drawAheadBand() {
    AheadBuild& a = *ahead_;
    Layer& into = *a.into;
    const SDL_Rect band{0, a.cuts[a.band], int(kCanvasW), a.cuts[a.band + 1] - a.cuts[a.band]};
    // The window's clip is left off, so that it is off again when the window's state comes back.
    sendClip(std::nullopt);
    if (SDL_SetRenderTarget(renderer_, into.tex.get()) != 0) {
        targetsRefused_ = true;
        into = Layer{};
        ahead_.reset();
        return;
    }
    SDL_RenderSetScale(renderer_, float(into.w) / kCanvasW, float(into.h) / kCanvasH);
    sendClip(band);
    const SDL_FRect all{0, 0, kCanvasW, kCanvasH};
    size_t i = 0;
    if (a.base) {
        SDL_SetTextureBlendMode(a.base->tex.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, a.base->tex.get(), nullptr, &all);
        i = a.baseCalls;
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRectF(renderer_, &all);
    }
    for (; i < a.calls.size(); ++i) sendWithin(a.calls[i], band);
    sendClip(std::nullopt);
    SDL_SetRenderTarget(renderer_, nullptr);  // the window's viewport, scale and clip come back
    if (++a.band + 1 < a.cuts.size()) return;
    into.calls = std::move(a.calls);
    into.used = frames_;
    ahead_.reset();
}

SDL_Texture* FrameDraw::flatTexture(int w, int h, SDL_Color c) {
    const uint32_t rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    for (Flat& f : flats_)
        if (f.w == w && f.h == h && f.rgb == rgb) {
            f.used = frames_;
            return f.tex.get();
        }
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    if (!s) return nullptr;
    ++mutableStats().flatsMadeInFrames;
    SDL_FillRect(s.get(), nullptr, rgb);
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!tex) return nullptr;
    return keepFlat(w, h, rgb, std::move(tex));
}

SDL_Texture* FrameDraw::keepFlat(int w, int h, uint32_t rgb, TexturePtr tex) {
    if (flats_.size() >= kFlatTextures)
        flats_.erase(std::min_element(flats_.begin(), flats_.end(), [](auto& a, auto& b) { return a.used < b.used; }));
    flats_.push_back({w, h, rgb, std::move(tex), frames_});
    return flats_.back().tex.get();
}

void FrameDraw::clear() {
    flats_.clear();
    dimmerMade_ = false;
    flatAhead_.reset();
    wantedFlats_.clear();
    for (Layer& l : layers_) l = Layer{};
    kept_ = Layer{};
    keptDrawn_ = false;
    shown_ = false;
    inUse_ = nullptr;
    ahead_.reset();
    last_.clear();
    calls_.clear();
}

}  // namespace plat::sdl
