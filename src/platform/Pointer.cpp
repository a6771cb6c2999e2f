#include "platform/Pointer.h"

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

namespace plat {

namespace {

// The shown node with that id, or null once it is hidden, destroyed or gone.
Node* findShown(Node* n, uint64_t id) {
    if (id == 0 || !n->shownSelf() || n->destroyed()) return nullptr;
    if (n->uid() == id) return n;
    for (auto& c : n->children())
        if (Node* f = findShown(c.get(), id)) return f;
    return nullptr;
}

// The scroll views at and above `n`, innermost first.
std::vector<ScrollView*> scrollViewsAbove(Node* n) {
    std::vector<ScrollView*> out;
    for (; n; n = n->parent())
        if (auto* sv = n->get<ScrollView>(); sv && (sv->vertical || sv->horizontal)) out.push_back(sv);
    return out;
}

}  // namespace

ScrollView* scrollViewAt(Engine& e, float x, float y) {
    auto views = scrollViewsAbove(e.inputAt(x, y, /*orScrollView=*/true));
    return views.empty() ? nullptr : views.front();
}

void Pointer::down(Engine& e, float x, float y) {
    if (down_) return;
    *this = Pointer{};
    down_ = true;
    start_ = last_ = {x, y};
    Node* hit = e.inputAt(x, y, /*orScrollView=*/true);
    hit_ = hit ? hit->uid() : 0;
    // A touch on a gliding list catches it where it is, and only that: it taps nothing.
    bool caught = false;
    for (ScrollView* sv : scrollViewsAbove(hit)) {
        caught = caught || sv->gliding();
        sv->stop();
    }
    Button* b = caught ? nullptr : e.buttonAt(x, y);
    pressed_ = b ? b->node()->uid() : 0;
    over_ = b != nullptr;
}

void Pointer::move(Engine& e, float x, float y) {
    if (!down_) return;
    if (!dragging_) {
        float dx = x - start_.x, dy = y - start_.y;
        Node* hit = hit_ ? findShown(&e.root(), hit_) : nullptr;
        auto views = scrollViewsAbove(hit);
        if (views.empty() || std::hypot(dx, dy) <= kDragThreshold) {
            if (pressed_) {
                Button* b = e.buttonAt(x, y);
                over_ = b && b->node()->uid() == pressed_;
            }
            return;
        }
        // Of nested views, the innermost one that scrolls along the way the pointer went takes it.
        bool upDown = std::fabs(dy) >= std::fabs(dx);
        ScrollView* sv = views.front();
        for (ScrollView* v : views)
            if (upDown ? v->vertical : v->horizontal) {
                sv = v;
                break;
            }
        dragging_ = true;
        over_ = false;
        pressed_ = 0;
        dragged_ = sv->node()->uid();
        sv->beginDrag();
        last_ = start_;
    }
    Node* n = findShown(&e.root(), dragged_);
    if (auto* sv = n ? n->get<ScrollView>() : nullptr) sv->dragBy(x - last_.x, y - last_.y);
    last_ = {x, y};
}

void Pointer::up(Engine& e, float x, float y) {
    if (!down_) return;
    move(e, x, y);
    if (dragging_) {
        Node* n = findShown(&e.root(), dragged_);
        if (auto* sv = n ? n->get<ScrollView>() : nullptr) sv->endDrag();
    } else if (Button* b = e.buttonAt(x, y); pressed_ && b && b->node()->uid() == pressed_) {
        b->press();
    } else if (Node* n = e.inputAt(x, y); n && n->keepsTaps) {
        // A tap on a transition's cover is not lost: it is delivered when the cover goes.
        e.holdTap(x, y, n);
    }
    *this = Pointer{};
}

const Button* Pointer::held(Engine& e) const {
    if (!down_ || dragging_ || !over_) return nullptr;
    Node* n = findShown(&e.root(), pressed_);
    return n ? n->get<Button>() : nullptr;
}

}  // namespace plat
