#pragma once
// The scene tree. A node has a name, ordered children, a shown flag, a local layout relative to its
// parent's pivot, and components. Canvas units: 720 x 1280, y up, origin at the centre.
//
// Destroying a node removes it (and its subtree) from every lookup at once; its memory is kept until
// the end of the frame, so a callback may destroy its own node and still return safely. Work that
// finishes later than that (a request, a timer) holds a NodeWatch, never a bare pointer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace plat {

class Node {
public:
    explicit Node(std::string name = "node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and hierarchy
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* addChild(std::unique_ptr<Node> child);
    // Adds `child` just before `before`, one of this node's children; last when `before` is none of them.
    Node* insertChild(std::unique_ptr<Node> child, const Node* before);
    // Takes `child` out of this node's children and hands it over; null when it is not one of them.
    std::unique_ptr<Node> takeChild(const Node* child);
    // Moves this node under `newParent`, keeping its local layout.
    void setParent(Node* newParent);
    Node* findChild(std::string_view name) const;
    // "a/b/c" below this node; ".." goes up; nullptr when any step is missing.
    Node* find(std::string_view path) const;
    // Names from the root down, "/"-separated (for messages).
    std::string path() const;
    Node* root();

    // --- shown / hidden: visible in the tree only if every ancestor is shown
    bool shownSelf() const { return shown_; }
    bool shownInTree() const;
    void setShown(bool s) {
        if (s != shown_) ++treeChanges_;
        shown_ = s;
    }
    void show() { setShown(true); }
    void hide() { setShown(false); }
    // Counts every change of which nodes are shown where and what components they have: a node
    // shown or hidden, added, moved, taken out, destroyed or freed, a component attached. What is
    // gathered from the tree (the engine's running components) holds while this has not moved.
    static uint64_t treeChanges() { return treeChanges_; }

    // --- layout
    Vec3 pos;                 // local position of the pivot relative to the parent's pivot
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};   // 0..1 inside the size
    Vec2 scale{1, 1};
    float rotation = 0;       // degrees, about z
    int tag = 0;
    bool blocksInput = false; // a shown blocker swallows taps on everything drawn under it
    // A blocker that keeps the taps it swallows and lets them through once it is hidden (see
    // Engine::holdTap): a cover that is up for a moment only.
    bool keepsTaps = false;
    // The node's own picture is opaque (a screen's background): while it is shown, unrotated, at full
    // opacity and covering the whole canvas, nothing drawn before it can be seen and the renderer
    // skips it.
    bool opaque = false;

    struct WorldRect {
        float x0, y0, x1, y1;  // canvas units, y up
        bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    Vec2 worldPos() const;
    Vec2 worldScale() const;
    WorldRect worldRect() const;

    // --- components
    template <class T>
    T* get() const {
        for (auto& c : components_) {
            // A final class is found by its exact type: the same answer as the cast, without walking
            // the class hierarchy (a press looks at every shown node's components).
            if constexpr (std::is_final_v<T>) {
                const Component& component = *c;
                if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T, class... A>
    T* add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        raw->awake();
        return raw;
    }
    // Attaches without calling awake (the template loader binds fields first).
    Component* attach(std::unique_ptr<Component> c);
    Component* getByClass(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- copies and removal
    // Deep copy of this subtree, independent of it. References between nodes inside the subtree are
    // pointed at the copy's nodes; references outside it are kept. The copy is not in any tree yet.
    std::unique_ptr<Node> clone() const;
    void destroy();
    bool destroyed() const { return destroyed_; }
    // Destroys every direct child whose tag is `tag` (a battle clears its shots, numbers and effects
    // this way). A child's onDestroy may destroy or add siblings: added ones are kept.
    void destroyChildrenWithTag(int tag);
    // Destroys every direct child `pick` chooses, as destroy() would one by one, but takes them out
    // of the children in one pass (a roster of a thousand heads goes in one step, not a thousand).
    void destroyChildrenIf(const std::function<bool(const Node&)>& pick);

    // Version counter bumped by every change that a renderer caches on (text, picture).
    uint64_t uid() const { return uid_; }

private:
    friend class NodeWatch;
    void markDestroyed();
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool shown_ = true;
    bool destroyed_ = false;
    uint64_t uid_;
    // True until the node is destroyed; the pointer itself goes away with the node's memory.
    std::shared_ptr<bool> live_;
    inline static uint64_t treeChanges_ = 0;
};

// A weak handle to a node that never touches the node's memory to answer: alive until the node is
// destroyed (then it is only waiting to be freed) or freed without being destroyed (a dropped clone,
// a replaced scene). An empty watch is never alive.
class NodeWatch {
public:
    NodeWatch() = default;
    explicit NodeWatch(const Node* n);
    bool alive() const;
    // The node while alive, else nullptr.
    Node* get() const { return alive() ? node_ : nullptr; }

private:
    std::weak_ptr<const bool> live_;
    Node* node_ = nullptr;
};

// Adds a node of the given name under `parent` and returns it.
Node* makeChild(Node* parent, const std::string& name);

// ---- typed reference slots (template definitions)

template <class T>
Node* nodeOf(T* p) {
    if constexpr (std::is_same_v<T, Node>) return p;
    else return p ? p->node() : nullptr;
}

template <class T>
T* pick(Node* n) {
    if (!n) return nullptr;
    if constexpr (std::is_same_v<T, Node>) return n;
    else return n->template get<T>();
}

template <class T>
const char* typeNameOf() {
    if constexpr (std::is_same_v<T, Node>) return "Node";
    else return T::kClassName;
}

template <class T>
Component* componentOf(T* p) {
    if constexpr (std::is_same_v<T, Node>) return nullptr;
    else return p;
}

template <class T>
RefSlot makeRefSlot(T*& p) {
    RefSlot s;
    s.typeName = typeNameOf<T>();
    s.assign = [&p](Node* n) {
        if (!n) { p = nullptr; return true; }
        T* t = pick<T>(n);
        if (!t) return false;
        p = t;
        return true;
    };
    s.node = [&p] { return nodeOf<T>(p); };
    s.component = [&p] { return componentOf<T>(p); };
    return s;
}

template <class T>
RefListSlot makeRefListSlot(std::vector<T*>& v) {
    RefListSlot s;
    s.typeName = typeNameOf<T>();
    s.size = [&v] { return v.size(); };
    s.resize = [&v](size_t n) { v.assign(n, nullptr); return true; };
    s.assign = [&v](size_t i, Node* n) {
        T* t = pick<T>(n);
        if (n && !t) return false;
        v.at(i) = t;
        return true;
    };
    s.node = [&v](size_t i) { return i < v.size() ? nodeOf<T>(v[i]) : nullptr; };
    s.component = [&v](size_t i) { return i < v.size() ? componentOf<T>(v[i]) : nullptr; };
    return s;
}

template <class T, size_t N>
RefListSlot makeRefArraySlot(std::array<T*, N>& a) {
    RefListSlot s;
    s.typeName = typeNameOf<T>();
    s.fixedSize = true;
    s.size = [] { return N; };
    s.resize = [](size_t n) { return n == N; };
    s.assign = [&a](size_t i, Node* n) {
        T* t = pick<T>(n);
        if (n && !t) return false;
        a.at(i) = t;
        return true;
    };
    s.node = [&a](size_t i) { return i < N ? nodeOf<T>(a[i]) : nullptr; };
    s.component = [&a](size_t i) { return i < N ? componentOf<T>(a[i]) : nullptr; };
    return s;
}

// Short forms for `reflect`: `ref(r, "txt_info", txt_info)`.
template <class T>
void ref(Reflector& r, const char* name, T*& p) { r.ref(name, makeRefSlot(p)); }
template <class T>
void ref(Reflector& r, const char* name, std::vector<T*>& v) { r.refList(name, makeRefListSlot(v)); }
template <class T, size_t N>
void ref(Reflector& r, const char* name, std::array<T*, N>& a) { r.refList(name, makeRefArraySlot(a)); }

}  // namespace plat
