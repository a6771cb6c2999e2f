#pragma once
// A scrolling container. The node carrying ScrollView is the viewport: everything below it is drawn
// and tapped only inside its rect. `content` names the child that moves; its size (times its scale)
// is the size of what scrolls, read afresh whenever it is needed, so a list that grows only has to
// set `content->size`.
//
// Positions are offsets from the resting place: scrollY 0 has the content's top edge at the
// viewport's top edge, maxScrollY() its bottom edge at the viewport's bottom edge (0 when the content
// is shorter than the viewport: it stays at the top). scrollX 0 has the left edges together and grows
// as the content moves left. Every position set, dragged or glided to is clamped to that range; there
// is no overscroll.
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace plat {

class ScrollView : public Component {
    QUEN_COMPONENT(ScrollView)
public:
    void reflect(Reflector& r) override;
    void awake() override;
    // Keeps the content inside its range when it changed size or was moved from outside.
    void update(float dt) override;

    // --- template fields
    Node* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // The share of its speed a released glide keeps after one second (0..1).
    float decelerationRate = 0.05f;
    // Canvas units one notch of the mouse wheel moves the content.
    float wheelStep = 120;

    // --- position (viewport units; see the file comment)
    float scrollY() const;
    float scrollX() const;
    float maxScrollY() const;
    float maxScrollX() const;
    void setScrollY(float y);
    void setScrollX(float x);
    void scrollToTop() { setScrollY(0); }
    void scrollToBottom() { setScrollY(maxScrollY()); }
    // Moves by (dx, dy) from where it is: positive dy moves the content up (reveals lower rows),
    // positive dx moves it left. Clamped; stops a glide. Axes the view does not scroll are ignored.
    void scrollBy(float dx, float dy);
    // Brings the position back into range after the content changed size; update() does it every
    // frame, this does it now.
    void clampContent();

    // --- gestures (the engine's pointer and wheel call these; canvas units)
    // A drag follows the pointer 1:1; its release glides on with the speed of the last moments,
    // slowing down on the unscaled clock (a paused battle does not freeze a list) and stopping at an
    // edge.
    void beginDrag();
    void dragBy(float dx, float dy);
    void endDrag();
    bool dragging() const { return dragging_; }
    bool gliding() const;
    // Stops a glide where it is.
    void stop();
    // `notches` > 0: the wheel turned away from the player, showing what lies above.
    void wheel(float notches);

private:
    struct Sample {
        double time;
        float x, y;
    };
    float viewScaleX() const;
    float viewScaleY() const;
    // Puts the content at a clamped position without touching a glide.
    void placeX(float x);
    void placeY(float y);
    void startGlide(float vx, float vy);

    bool dragging_ = false;
    std::vector<Sample> samples_;  // recent drag positions, for the release speed
    TweenRef glide_;
};

// The rect `n` is drawn and tapped inside: the intersection of the viewports of every scroll view
// above it (not its own). nullopt when no scroll view is above it; an empty intersection has
// x1 < x0 or y1 < y0.
std::optional<Node::WorldRect> clipRect(const Node* n);
Node::WorldRect intersect(const Node::WorldRect& a, const Node::WorldRect& b);
// The rect a viewport clips to: its node's world rect with the corners in order, whatever the signs
// of the scales above it.
Node::WorldRect viewportRect(const Node* view);
// True when the point lies inside the clip rect of `n` (always, when no scroll view is above it).
bool insideClip(const Node* n, float x, float y);

}  // namespace plat
