#pragma once
// One pointer at a time (the mouse, or the first finger down), in canvas units, turned into taps and
// scroll drags. The engine owns one and forwards its input calls to it; backends call the engine.
//
// A press that stays within kDragThreshold of where it started taps on release the button that
// took it, if the pointer is still over that button. A press inside a scroll view that moves further
// becomes a drag of that view's content and taps nothing, and so does a press that stops a
// gliding view. Nodes are remembered by id, never by pointer: the pressed button or the dragged
// view may be gone by the next event.
#include <cstdint>

#include "platform/Types.h"

namespace plat {

class Engine;
class Button;
class ScrollView;

class Pointer {
public:
    static constexpr float kDragThreshold = 12;

    void down(Engine& e, float x, float y);
    void move(Engine& e, float x, float y);
    void up(Engine& e, float x, float y);
    bool isDown() const { return down_; }
    bool dragging() const { return dragging_; }
    // The pressed button while the pointer is over it and no drag began; null otherwise.
    const Button* held(Engine& e) const;

private:
    bool down_ = false;
    bool dragging_ = false;
    bool over_ = false;
    Vec2 start_, last_;
    uint64_t pressed_ = 0;  // node id of the button that took the press; 0: none
    uint64_t hit_ = 0;      // node id of what the press landed on, whose scroll views may be dragged
    uint64_t dragged_ = 0;  // node id of the scroll view being dragged
};

// The scroll view a press or the wheel at (x, y) acts on: the nearest one at or above the topmost
// node taking input there (a pressable button, a blocker or a scroll view). Null when there is none.
ScrollView* scrollViewAt(Engine& e, float x, float y);

}  // namespace plat
