#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/ScrollView.h"
#include "platform/Widgets.h"

namespace plat {

Engine::Engine() : root_(std::make_unique<Node>("root")) {}
Engine::~Engine() = default;

Engine& Engine::get() {
    static Engine e;
    return e;
}

void Engine::resetScene() {
    if (root_) {
        // Destroying a child takes it out of the list being walked: walk a copy.
        std::vector<Node*> kids;
        for (auto& c : root_->children()) kids.push_back(c.get());
        for (Node* c : kids) c->destroy();
    }
    sweep(true);
    root_ = std::make_unique<Node>("root");
    tweens_ = TweenManager();
    endOfFrame_.clear();
    {
        std::lock_guard lk(postMutex_);
        posted_.clear();
    }
    hostSink_ = nullptr;
    keyListeners_.clear();
    pointer_ = Pointer{};
    heldTap_.reset();
    timeScale = 1;
    accumulator_ = 0;
    quit_ = false;
}

namespace {
void collect(Node* n, std::vector<Component*>& out) {
    if (!n->shownSelf() || n->destroyed()) return;
    for (auto& c : n->components()) out.push_back(c.get());
    for (auto& ch : n->children()) collect(ch.get(), out);
}
void collectDraw(Node* n, std::vector<Node*>& out) {
    if (!n->shownSelf() || n->destroyed()) return;
    out.push_back(n);
    for (auto& ch : n->children()) collectDraw(ch.get(), out);
}
}  // namespace

std::vector<Component*> Engine::activeComponents() {
    // Gathered again only when the tree has changed: a steady screen of many nodes walks none.
    if (activeAt_ != Node::treeChanges()) {
        active_.clear();
        collect(root_.get(), active_);
        activeAt_ = Node::treeChanges();
    }
    return active_;
}

const std::vector<Node*>& Engine::shownNodes() {
    if (shownAt_ != Node::treeChanges()) {
        shown_.clear();
        collectDraw(root_.get(), shown_);
        buttons_.clear();
        for (Node* n : shown_)
            if (auto* b = n->get<Button>()) buttons_.push_back(b);
        shownAt_ = Node::treeChanges();
    }
    return shown_;
}

const std::vector<Button*>& Engine::shownButtons() {
    shownNodes();
    return buttons_;
}

std::vector<Node*> Engine::drawOrder() { return shownNodes(); }

void Engine::startPending(const std::vector<Component*>& comps, uint64_t gatheredAt) {
    for (Component* c : comps)
        if (!c->started_) readyToRun(c, gatheredAt);
}

bool Engine::readyToRun(Component* c, uint64_t gatheredAt) {
    // While the tree is as it was when `c` was gathered, its node is still shown.
    if (Node::treeChanges() != gatheredAt && (!c->node() || !c->node()->shownInTree())) return false;
    if (c->started_) return true;
    c->started_ = true;
    c->start();
    // start() may have hidden or destroyed its own node.
    return c->node()->shownInTree();
}

void Engine::drainPosted() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lk(postMutex_);
            if (posted_.empty()) return;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        fn();
    }
}

void Engine::frame(float unscaledDt) {
    ++frames_;
    // Input: the backend has delivered taps before calling us; posted work (host results) runs now.
    drainPosted();
    deliverHeldTap();

    // First frames of new components, then the fixed ticks in scaled time.
    startPending(activeComponents(), Node::treeChanges());  // gathering changes nothing
    const float scale = std::max(0.0f, timeScale);
    const float scaledDt = unscaledDt * scale;
    accumulator_ += scaledDt;
    runFixedTicks(scale);

    // Tweens and animations. A tween callback may have made or shown components: they start first.
    tweens_.advance(scaledDt, unscaledDt);
    {
        auto comps = activeComponents();
        const uint64_t at = Node::treeChanges();
        startPending(comps, at);
        for (Component* c : comps)
            if (readyToRun(c, at)) c->update(scaledDt);
    }

    // End-of-frame routines; a routine added now first runs at the end of the next frame.
    std::vector<std::function<bool()>> routines;
    routines.swap(endOfFrame_);
    std::vector<std::function<bool()>> keep;
    for (auto& r : routines)
        if (!r()) keep.push_back(std::move(r));
    for (auto& r : endOfFrame_) keep.push_back(std::move(r));
    endOfFrame_ = std::move(keep);

    sweep();
    unscaledTime_ += unscaledDt;
    scaledTime_ += scaledDt;
}

void Engine::runFixedTicks(float scale) {
    const float pace = std::max(1.0f, scale);
    const int cap = int(std::ceil(kMaxFixedStepsPerFrame * pace));
    // A float step summed in double: compare with a little slack so 0.02 s of clock gives one step.
    const double step = kFixedStep, slack = 1e-6;
    for (int steps = 0; steps < cap && accumulator_ >= step - slack; ++steps) {
        accumulator_ -= step;
        // A tick may make or show components; each step starts what it is about to tick.
        auto comps = activeComponents();
        const uint64_t at = Node::treeChanges();
        startPending(comps, at);
        for (Component* c : comps)
            if (readyToRun(c, at)) c->fixedTick(kFixedStep);
    }
    accumulator_ = std::min(accumulator_, double(kMaxFixedBacklog) * pace);
}

void Engine::atEndOfFrame(std::function<bool()> routine) { endOfFrame_.push_back(std::move(routine)); }

void Engine::post(std::function<void()> fn) {
    std::lock_guard lk(postMutex_);
    posted_.push_back(std::move(fn));
}

void Engine::postHostResult(const std::string& result) {
    post([this, result] {
        if (hostSink_) hostSink_(result);
    });
}

void Engine::bury(std::unique_ptr<Node> n) { graveyard_.push_back(std::move(n)); }

namespace {
size_t subtreeSize(const Node& n) {
    size_t count = 1;
    for (const auto& c : n.children()) count += subtreeSize(*c);
    return count;
}
}  // namespace

void Engine::sweep(bool all) {
    size_t freed = 0;
    while (!graveyard_.empty() && (all || freed < kSweepNodes)) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        size_t kept = dead.size();
        for (size_t i = 0; i < dead.size(); ++i) {
            if (!all && freed >= kSweepNodes) {
                kept = i;
                break;
            }
            freed += subtreeSize(*dead[i]);
            tweens_.killTarget(dead[i].get());
            dead[i].reset();
        }
        if (kept == dead.size()) continue;
        // What waits goes before what freeing buried meanwhile (a destructor's destroy).
        std::vector<std::unique_ptr<Node>> waiting(std::make_move_iterator(dead.begin() + ptrdiff_t(kept)),
                                                   std::make_move_iterator(dead.end()));
        for (auto& n : graveyard_) waiting.push_back(std::move(n));
        graveyard_ = std::move(waiting);
    }
}

namespace {
bool isAncestor(const Node* a, const Node* n) {
    for (const Node* p = n; p; p = p->parent())
        if (p == a) return true;
    return false;
}
}  // namespace

namespace {
Button* pressableButton(Node* n) {
    auto* b = n->get<Button>();
    return b && b->pressable ? b : nullptr;
}
Vec2 centreOf(const Node* n) {
    auto r = n->worldRect();
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}
}  // namespace

Node::WorldRect Engine::touchArea(const Button* b) {
    auto r = b->node()->worldRect();
    auto grow = [](float& lo, float& hi) {
        const float missing = kMinTouchSize - (hi - lo);
        if (missing > 0) {
            lo -= missing / 2;
            hi += missing / 2;
        }
    };
    grow(r.x0, r.x1);
    grow(r.y0, r.y1);
    return r;
}

Node* Engine::inputAt(float x, float y, bool orScrollView) {
    auto order = drawOrder();
    auto top = order.rend();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        if (!n->worldRect().contains(x, y)) continue;
        if (!pressableButton(n) && !n->blocksInput && !(orScrollView && n->get<ScrollView>())) continue;
        if (insideClip(n, x, y)) {
            top = it;
            break;
        }
    }
    if (top != order.rend() && pressableButton(*top)) return *top;
    // The point is on no button's own picture. A small button drawn above what is there (a dialog's
    // dimmer, a list, the background) takes it when it lies within the button's touch area: the
    // nearest such button, so two neighbours share the room between them.
    Node* nearest = nullptr;
    float best = 0;
    for (auto it = order.rbegin(); it != top; ++it) {
        Button* b = pressableButton(*it);
        if (!b || !touchArea(b).contains(x, y) || !insideClip(*it, x, y)) continue;
        const auto r = (*it)->worldRect();
        const float dx = std::max({r.x0 - x, 0.0f, x - r.x1}), dy = std::max({r.y0 - y, 0.0f, y - r.y1});
        const float d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = *it;
            best = d;
        }
    }
    if (nearest) return nearest;
    return top != order.rend() ? *top : nullptr;
}

Button* Engine::buttonAt(float x, float y) {
    Node* n = inputAt(x, y);
    return n ? pressableButton(n) : nullptr;
}

bool Engine::tap(float x, float y) {
    if (Button* b = buttonAt(x, y)) {
        b->press();
        return true;
    }
    return false;
}

bool Engine::isScrolledOut(const Button* b) const {
    Vec2 c = centreOf(b->node());
    return !insideClip(b->node(), c.x, c.y);
}

std::vector<Button*> Engine::reachableButtons(const std::string& handler, std::optional<int> arg,
                                              int* scrolledOut) {
    std::vector<Button*> out;
    if (scrolledOut) *scrolledOut = 0;
    // The checks below read positions and flags only: the tree, and so the list, stays as it is.
    for (Button* b : shownButtons()) {
        if (b->handlerName != handler || (arg && b->arg != *arg) || !b->pressable) continue;
        if (isScrolledOut(b)) {
            if (scrolledOut) ++*scrolledOut;
        } else if (!isBlocked(b)) {
            out.push_back(b);
        }
    }
    return out;
}

bool Engine::isBlocked(const Button* b) {
    if (!b->node()->shownInTree() || isScrolledOut(b)) return true;
    return isCovered(b->node());
}

bool Engine::isCovered(const Node* target) {
    const auto& order = shownNodes();
    auto self = std::find(order.begin(), order.end(), target);
    if (self == order.end()) return false;
    Vec2 c = centreOf(target);
    for (auto it = self + 1; it != order.end(); ++it) {
        Node* n = *it;
        if (!n->blocksInput || isAncestor(n, target) || isAncestor(target, n)) continue;
        if (n->worldRect().contains(c.x, c.y) && insideClip(n, c.x, c.y)) return true;
    }
    return false;
}

Button* Engine::topmostCloseButton() {
    auto order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* b = (*it)->get<Button>();
        if (!b || !b->pressable) continue;
        const bool closes = (*it)->name() == "btn_close" || b->handlerName.ends_with(".btnClose");
        if (closes && !isBlocked(b)) return b;
    }
    return nullptr;
}

void Engine::holdTap(float x, float y, const Node* keeper) { heldTap_ = HeldTap{x, y, keeper->uid()}; }

bool Engine::holdsTapFor(const Node* keeper) const { return heldTap_ && heldTap_->keeper == keeper->uid(); }

void Engine::deliverHeldTap() {
    if (!heldTap_) return;
    for (Node* n : drawOrder())
        if (n->uid() == heldTap_->keeper) return;  // still shown: the tap waits
    const HeldTap t = *heldTap_;
    heldTap_.reset();
    tap(t.x, t.y);
}

bool Engine::wheel(float x, float y, float notches) {
    ScrollView* sv = scrollViewAt(*this, x, y);
    if (!sv) return false;
    sv->wheel(notches);
    return true;
}

int Engine::onKey(std::function<bool(const std::string&)> fn) {
    keyListeners_.emplace_back(nextKeyId_, std::move(fn));
    return nextKeyId_++;
}

void Engine::removeKeyListener(int id) {
    keyListeners_.erase(std::remove_if(keyListeners_.begin(), keyListeners_.end(),
                                       [id](auto& p) { return p.first == id; }),
                        keyListeners_.end());
}

bool Engine::key(const std::string& name) {
    auto listeners = keyListeners_;
    for (auto& [id, fn] : listeners)
        if (fn(name)) return true;
    return false;
}

}  // namespace plat

