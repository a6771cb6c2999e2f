#pragma once
// The frame loop and the services the game may ask for. Order inside a frame:
//   input -> fixed ticks -> tweens and animations -> end-of-frame routines -> deferred destroys -> draw
// Fixed ticks of 0.02 s are delivered in scaled time from an accumulator, so time scale 0 stops them
// and 3 triples them, and game time keeps pace with the clock on a slow machine too: a frame runs at
// most kMaxFixedStepsPerFrame steps per unit of time scale and carries what is left to the next
// frames. Only after a real stall is the backlog cut to kMaxFixedBacklog, so the game skips the stall
// instead of spiralling. A component always gets `start` before its first tick or update, even when
// it was made or shown by a tick or a tween callback of the same frame. There is one engine per process.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/LocalDate.h"
#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Tween.h"

namespace plat {

class PrefStore;
class Random;
class Resources;
class AudioBackend;
class Button;
class SaveFiles;

// What the game may reach of the platform. Filled by the program (or a test) before the scene loads.
struct Services {
    PrefStore* prefs = nullptr;
    Random* random = nullptr;
    Resources* resources = nullptr;
    AudioBackend* audio = nullptr;
    HostActivity* host = nullptr;
    LocalDate today;
    std::function<void()> quit;                  // ends the run after this frame
    std::function<void(const std::string&)> log; // debug log; carries no behaviour
    std::function<bool()> uiSoundEnabled;        // whether button taps click (the game's sound switch)
    SaveFiles* saveFiles = nullptr;              // the save's files to and from the player; none: no export
    // Starts the game again on the store as it now is on disk (after an import), between frames:
    // the scene is rebuilt, as when the player quits and comes back. Unset: the host cannot.
    std::function<void()> restart;
    std::string version;                         // the game's version as the player sees it
    // Runs work in a task of its own after the current frame, where the host has such tasks (the
    // browser: a save written there keeps the frame short); a host without them runs it at once.
    // Unset: at once.
    std::function<void(std::function<void()>)> later;
};

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;
    // Steps one frame may run at time scale 1 or below; the cap grows with a larger scale. Eight steps
    // cover frames down to 6.25 per second without falling behind.
    static constexpr int kMaxFixedStepsPerFrame = 8;
    // Clock seconds of ticks carried past a frame's cap; anything beyond is dropped (a stall).
    static constexpr float kMaxFixedBacklog = 0.25f;

    Engine();
    ~Engine();
    static Engine& get();          // the process's engine; created on first use

    Services services;
    Node& root() { return *root_; }
    // Replaces the whole scene (tests build a new one per case).
    void resetScene();

    // --- time
    float timeScale = 1.0f;
    int targetFrameRate = 60;
    double unscaledTime() const { return unscaledTime_; }
    double scaledTime() const { return scaledTime_; }
    uint64_t frameCount() const { return frames_; }
    // Scaled seconds of fixed ticks owed (less than one step, except behind a frame's cap).
    float fixedAccumulator() const { return float(accumulator_); }

    // Runs one frame of `unscaledDt` seconds, without drawing.
    void frame(float unscaledDt);

    TweenManager& tweens() { return tweens_; }

    // A routine run at the end of every frame until it returns true.
    void atEndOfFrame(std::function<bool()> routine);

    // Work posted from any thread (the host's results); run on the main thread at the next input phase.
    void post(std::function<void()> fn);
    void setHostResultSink(HostResultSink sink) { hostSink_ = std::move(sink); }
    void postHostResult(const std::string& result);
    // Runs the posted work now (the input phase does this every frame).
    void drainPosted();

    // --- input, in canvas units (y up, origin at the centre)
    // Everything below a scroll view is seen only through its viewport: a node is hit only where the
    // point lies inside the viewports of every scroll view above it.
    //
    // A finger needs about 80 canvas units (44 CSS px on a 390-wide phone) to hit a button without
    // aiming: a smaller button's touch area reaches that far round its centre, beyond its picture.
    static constexpr float kMinTouchSize = 80;
    // The rect that taps on `b` may land in: its own, grown to kMinTouchSize where it is smaller.
    static Node::WorldRect touchArea(const Button* b);

    // The topmost shown, pressable button under the point, unless a shown blocker lies above it.
    // Off every button's own picture, the nearest button drawn above what is there whose touch area
    // holds the point: a tap on a neighbour's picture or under a dialog never reaches it.
    Button* buttonAt(float x, float y);
    // The topmost shown node under the point that takes input: a pressable button or a blocker
    // (with `orScrollView`, a scroll view's viewport too); null when there is none.
    Node* inputAt(float x, float y, bool orScrollView = false);
    // Presses the button at the point at once, with no gesture (tests and scripts).
    bool tap(float x, float y);
    // True when `b` cannot be reached: its centre is scrolled out of view, or a shown blocker drawn
    // above it covers its centre.
    bool isBlocked(const Button* b);
    // True when the centre of `b` lies outside the viewport of a scroll view above it.
    bool isScrolledOut(const Button* b) const;
    // True when a shown blocker drawn above `n`, neither its ancestor nor inside it, covers its centre:
    // a dialog lies over it. False for a node that is not shown.
    bool isCovered(const Node* n);
    // The close of the topmost dialog: of the buttons a player could tap now, the last drawn that
    // closes something (a node named `btn_close`, the red X of every dialog frame, or a handler named
    // `btnClose`). Null when nothing shown has one.
    Button* topmostCloseButton();
    // Every button bound to `handler` (and `arg`, when given) that a player could tap now: shown,
    // pressable and reachable, in draw order. What a script's `press`, the tests and the simulator
    // press. `scrolledOut`, when given, counts those that only a scroll keeps out of reach.
    std::vector<Button*> reachableButtons(const std::string& handler, std::optional<int> arg = std::nullopt,
                                          int* scrolledOut = nullptr);

    // The pointer (the mouse or one finger; see Pointer.h): a press that does not move taps on
    // release, one that moves inside a scroll view drags its content.
    void pointerDown(float x, float y) { pointer_.down(*this, x, y); }
    void pointerMove(float x, float y) { pointer_.move(*this, x, y); }
    void pointerUp(float x, float y) { pointer_.up(*this, x, y); }
    bool pointerIsDown() const { return pointer_.isDown(); }
    // A tap that ended on a shown node that keeps taps (the cover of a screen transition) is held, not
    // swallowed: once that node is no longer shown, the next frame's input phase delivers it where it
    // was made, as a tap on whatever is there then. Only the last such tap is held.
    void holdTap(float x, float y, const Node* keeper);
    // Whether a tap is held for `keeper` (so a transition may cut itself short).
    bool holdsTapFor(const Node* keeper) const;
    // The button under a held pointer, drawn with its down face; null when none or dragging.
    const Button* heldButton() { return pointer_.held(*this); }
    // The mouse wheel over the point, in notches: > 0 turned away from the player, showing what
    // lies above. False when no scroll view is there.
    bool wheel(float x, float y, float notches);
    // Every shown node in draw order (parents before children, children in order).
    std::vector<Node*> drawOrder();

    // Freed at the end of the frame: out of the tree and marked destroyed at once, the memory goes
    // then. A frame frees up to kSweepNodes nodes of what was buried; past that (a roster of a
    // thousand heads closed), the rest goes at the end of the frames after, a share each, so freeing
    // never holds one frame. `all`: everything now (the scene is reset).
    void bury(std::unique_ptr<Node> n);
    void sweep(bool all = false);
    static constexpr size_t kSweepNodes = 2000;

    // Keyboard shortcuts ("space", "escape"): every listener is offered the key in turn until one
    // takes it. Listeners are removed by the id `onKey` returns.
    int onKey(std::function<bool(const std::string&)> fn);
    void removeKeyListener(int id);
    bool key(const std::string& name);

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

private:
    // Starts those of `comps` (gathered from the tree at Node::treeChanges() `gatheredAt`) that
    // have not started and are still shown.
    void startPending(const std::vector<Component*>& comps, uint64_t gatheredAt);
    // Starts `c` if it has not started; whether it may run now (alive and shown in the tree).
    bool readyToRun(Component* c, uint64_t gatheredAt);
    void runFixedTicks(float scale);
    // The components of every shown node, in tree order.
    std::vector<Component*> activeComponents();
    // drawOrder() and the buttons in it (each node's first), gathered again only when the tree has
    // changed: a player's press, a script's and the simulator's look at every shown button, and a
    // long roster is thousands of nodes. The reference holds until the tree next changes.
    const std::vector<Node*>& shownNodes();
    const std::vector<Button*>& shownButtons();

    std::unique_ptr<Node> root_;
    std::vector<Component*> active_;  // activeComponents() as gathered at Node::treeChanges() activeAt_
    uint64_t activeAt_ = ~uint64_t(0);
    std::vector<Node*> shown_;        // shownNodes() as gathered at Node::treeChanges() shownAt_
    std::vector<Button*> buttons_;    // the buttons of shown_, in its order
    uint64_t shownAt_ = ~uint64_t(0);
    std::vector<std::unique_ptr<Node>> graveyard_;
    TweenManager tweens_;
    std::vector<std::function<bool()>> endOfFrame_;
    std::mutex postMutex_;
    std::deque<std::function<void()>> posted_;
    HostResultSink hostSink_;
    std::vector<std::pair<int, std::function<bool(const std::string&)>>> keyListeners_;
    Pointer pointer_;
    int nextKeyId_ = 1;
    struct HeldTap {
        float x, y;
        uint64_t keeper;  // node id
    };
    std::optional<HeldTap> heldTap_;
    // Delivers the held tap once its keeper is hidden or gone.
    void deliverHeldTap();
    double unscaledTime_ = 0, scaledTime_ = 0;
    double accumulator_ = 0;  // double: thousands of subtracted steps must not drift
    uint64_t frames_ = 0;
    bool quit_ = false;
};

inline Engine& engine() { return Engine::get(); }
inline Services& services() { return Engine::get().services; }

}  // namespace plat
