/*
 * Moves a content node within its viewport and works out what that viewport clips. The scroll
 * position is not stored: it is derived from the content's position, size, scale and pivot, and
 * the place functions invert that formula after clamping. Drags, wheel steps and glides all move
 * the content through those functions. A drag records recent positions, its release turns them
 * into a speed, and a tween carries the glide on until it slows down, meets an edge or is stopped
 * by a new gesture.
 */
#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace plat {

QUEN_REGISTER(ScrollView);

namespace {
// The release speed is measured over the last moments of a drag: long enough to smooth the
// frame-to-frame jitter of a finger, short enough that a drag held still before letting go glides
// nowhere.
constexpr double kSpeedWindow = 0.1;
// Below this speed (viewport units per second) a glide has ended; above the cap a flick is clipped.
constexpr float kMinGlideSpeed = 20;
constexpr float kMaxGlideSpeed = 8000;

// Makes a scale fit to divide by: -2 gives 2, and a scale of 0 gives 1.
float nonZero(float s) {
    s = std::fabs(s);
    return s > 1e-6f ? s : 1.0f;
}
}  // namespace

void ScrollView::reflect(Reflector& r) {
    plat::ref(r, "content", content);
    r.field("vertical", vertical);
    r.field("horizontal", horizontal);
    r.field("inertia", inertia);
    r.field("decelerationRate", decelerationRate);
    r.field("wheelStep", wheelStep);
}

void ScrollView::awake() {
    // A clone starts at rest: the glide it was copied with belongs to the original.
    dragging_ = false;
    samples_.clear();
    glide_.reset();
}

void ScrollView::update(float) { clampContent(); }

// ---------------------------------------------------------------- position

float ScrollView::viewScaleX() const { return nonZero(node()->worldScale().x); }
float ScrollView::viewScaleY() const { return nonZero(node()->worldScale().y); }

// Both edges are measured from the viewport's pivot, with y growing upwards. A viewport 400 high
// with pivot 0.5 has its top at 200; content 1000 high with pivot 1 and pos.y 350 has its top at
// 350, so scrollY is 150 out of a maximum of 600.
float ScrollView::scrollY() const {
    if (!content || !node()) return 0;
    float h = content->size.y * std::fabs(content->scale.y);
    float viewTop = (1 - node()->pivot.y) * node()->size.y;
    float contentTop = content->pos.y + (1 - content->pivot.y) * h;
    return contentTop - viewTop;
}

float ScrollView::scrollX() const {
    if (!content || !node()) return 0;
    float w = content->size.x * std::fabs(content->scale.x);
    float viewLeft = -node()->pivot.x * node()->size.x;
    float contentLeft = content->pos.x - content->pivot.x * w;
    // The subtraction runs the other way from scrollY(), as content moving left must count up: a
    // view edge at -150 and a content edge at -190 give 40.
    return viewLeft - contentLeft;
}

float ScrollView::maxScrollY() const {
    if (!content || !node()) return 0;
    return std::max(0.0f, content->size.y * std::fabs(content->scale.y) - node()->size.y);
}

float ScrollView::maxScrollX() const {
    if (!content || !node()) return 0;
    return std::max(0.0f, content->size.x * std::fabs(content->scale.x) - node()->size.x);
}

// The inverse of scrollY(), solved for pos.y; a change to either formula must be made in both. It
// leaves a running glide alone, so the glide can use it for its own steps.
void ScrollView::placeY(float y) {
    if (!content || !node()) return;
    y = std::clamp(y, 0.0f, maxScrollY());
    float h = content->size.y * std::fabs(content->scale.y);
    float viewTop = (1 - node()->pivot.y) * node()->size.y;
    content->pos.y = viewTop + y - (1 - content->pivot.y) * h;
}

void ScrollView::placeX(float x) {
    if (!content || !node()) return;
    x = std::clamp(x, 0.0f, maxScrollX());
    float w = content->size.x * std::fabs(content->scale.x);
    float viewLeft = -node()->pivot.x * node()->size.x;
    content->pos.x = viewLeft - x + content->pivot.x * w;
}

void ScrollView::setScrollY(float y) {
    stop();
    placeY(y);
}

void ScrollView::setScrollX(float x) {
    stop();
    placeX(x);
}

void ScrollView::scrollBy(float dx, float dy) {
    stop();
    if (horizontal) placeX(scrollX() + dx);
    if (vertical) placeY(scrollY() + dy);
}

void ScrollView::clampContent() {
    // Only a position out of range is rewritten: one in range stays exactly as it was set.
    if (vertical) {
        float y = scrollY();
        if (y < 0 || y > maxScrollY()) placeY(y);
    }
    if (horizontal) {
        float x = scrollX();
        if (x < 0 || x > maxScrollX()) placeX(x);
    }
}

// ---------------------------------------------------------------- gestures

void ScrollView::beginDrag() {
    stop();
    dragging_ = true;
    samples_.clear();
}

void ScrollView::dragBy(float dx, float dy) {
    // A move that arrives without beginDrag() starts the drag itself, which also ends a running
    // glide.
    if (!dragging_) beginDrag();
    // The content follows the pointer: a pointer moving up (or left) moves the content up (left).
    if (horizontal) placeX(scrollX() - dx / viewScaleX());
    if (vertical) placeY(scrollY() + dy / viewScaleY());
    double now = engine().unscaledTime();
    // The position is read back after clamping, so pushing against an edge is recorded as standing
    // still and gives no release speed.
    samples_.push_back({now, scrollX(), scrollY()});
    std::erase_if(samples_, [now](const Sample& s) { return s.time < now - 2 * kSpeedWindow; });
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    double now = engine().unscaledTime();
    // Finds the oldest sample still inside the window. If it was taken at 0.92 s with y 100 and
    // the release comes at 1.00 s with y 140, the speed is 40 / 0.08 = 500. With no sample in the
    // window both speeds stay 0.
    auto from = std::find_if(samples_.begin(), samples_.end(),
                             [now](const Sample& s) { return s.time >= now - kSpeedWindow; });
    float vx = 0, vy = 0;
    // A nearly zero time span would turn a tiny move into a huge speed.
    if (from != samples_.end() && now - from->time > 1e-4) {
        float span = float(now - from->time);
        vx = (scrollX() - from->x) / span;
        vy = (scrollY() - from->y) / span;
    }
    samples_.clear();
    startGlide(vx, vy);
}

void ScrollView::startGlide(float vx, float vy) {
    if (!inertia || !node() || !content) return;
    // Cleared before the speed is taken, so sideways motion in a vertical list cannot start or
    // lengthen a glide.
    if (!horizontal) vx = 0;
    if (!vertical) vy = 0;
    float speed = std::hypot(vx, vy);
    if (speed < kMinGlideSpeed) return;
    // Both axes shrink by the same factor, which keeps the direction of the flick.
    if (speed > kMaxGlideSpeed) {
        vx *= kMaxGlideSpeed / speed;
        vy *= kMaxGlideSpeed / speed;
        speed = kMaxGlideSpeed;
    }
    // Speed decays as v0 * e^(-k t); the glide ends when it falls below kMinGlideSpeed.
    float k = -std::log(std::clamp(decelerationRate, 1e-4f, 0.999f));
    // Solves v0 * e^(-k t) = kMinGlideSpeed for t. At 1000 units per second and a rate of 0.05, k
    // is about 3.0 and the glide lasts ln(50) / k, about 1.3 s.
    float duration = std::log(speed / kMinGlideSpeed) / k;
    float x0 = scrollX(), y0 = scrollY();
    glide_ = engine().tweens().value(node(), 0, duration, duration,
                                     [this, k, x0, y0, vx, vy](float t) mutable {
                                         // The decaying speed integrated from 0 to t, per unit of
                                         // starting speed. Working from the start position, not
                                         // the last frame, makes the path independent of the frame
                                         // rate.
                                         float travel = (1 - std::exp(-k * t)) / k;
                                         // An axis that reaches an edge stops there; the glide ends
                                         // when no axis moves any more.
                                         if (vx != 0) {
                                             float want = x0 + vx * travel;
                                             placeX(want);
                                             // A gap between the wanted and the actual position
                                             // means that placeX() clamped it, so this axis is at
                                             // its edge; the other may glide on.
                                             if (std::fabs(scrollX() - want) > 1e-3f) vx = 0;
                                         }
                                         if (vy != 0) {
                                             float want = y0 + vy * travel;
                                             placeY(want);
                                             if (std::fabs(scrollY() - want) > 1e-3f) vy = 0;
                                         }
                                         if (vx == 0 && vy == 0 && glide_) glide_->kill();
                                     });
    // The tween runs from 0 to duration in duration seconds, so with linear easing its value is
    // the elapsed time the formula needs. Another easing would apply a second slowdown on top.
    glide_->ease(Ease::Linear).unscaled();
}

bool ScrollView::gliding() const { return glide_ && glide_->isAlive(); }

void ScrollView::stop() {
    if (glide_) glide_->kill();
    glide_.reset();
}

void ScrollView::wheel(float notches) {
    // A view that scrolls both ways uses the wheel for the vertical axis. With wheelStep 120 and a
    // view scale of 2, one notch away from the player lowers scrollY by 60.
    if (vertical) setScrollY(scrollY() - notches * wheelStep / viewScaleY());
    else if (horizontal) setScrollX(scrollX() - notches * wheelStep / viewScaleX());
}

// ---------------------------------------------------------------- clipping

Node::WorldRect intersect(const Node::WorldRect& a, const Node::WorldRect& b) {
    // Rects that do not overlap come out with crossed edges. Further intersections keep them
    // crossed, as the lower edges can only rise and the upper ones only fall.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Node::WorldRect viewportRect(const Node* view) {
    auto r = view->worldRect();
    return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

std::optional<Node::WorldRect> clipRect(const Node* n) {
    std::optional<Node::WorldRect> clip;
    // Starts at the parent, so a scroll view's own node is clipped by the views around it and not
    // by itself.
    for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent()) {
        if (!p->get<ScrollView>()) continue;
        Node::WorldRect r = viewportRect(p);
        clip = clip ? intersect(*clip, r) : r;
    }
    return clip;
}

bool insideClip(const Node* n, float x, float y) {
    auto clip = clipRect(n);
    return !clip || clip->contains(x, y);
}

}  // namespace plat
