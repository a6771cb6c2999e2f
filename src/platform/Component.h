#pragma once
// Components are the behaviour attached to nodes. Every component class declares its fields and
// button handlers once, by name, in `reflect`; the template loader, cloning and the automation
// interface all go through that one declaration, so a field is bound, copied and inspected alike.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Types.h"

namespace plat {

class Node;
class Component;
struct PictureAsset;
struct TextAsset;

// A reference field: a node, or a component of a given class found on a node.
struct RefSlot {
    std::string typeName;                      // "Node" or the component class, for messages
    std::function<bool(Node*)> assign;         // store the node (or its component); false if it lacks it
    std::function<Node*()> node;               // the node referenced now, or nullptr
    std::function<Component*()> component;     // the component referenced now, or nullptr
};

// A list or fixed array of references.
struct RefListSlot {
    std::string typeName;
    bool fixedSize = false;
    std::function<size_t()> size;
    std::function<bool(size_t)> resize;        // false when a fixed array cannot take that size
    std::function<bool(size_t, Node*)> assign;
    std::function<Node*(size_t)> node;
    std::function<Component*(size_t)> component;
};

class Reflector {
public:
    virtual ~Reflector() = default;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, PictureAsset& v) = 0;
    virtual void field(const char* name, std::vector<PictureAsset>& v) = 0;
    virtual void field(const char* name, TextAsset& v) = 0;
    virtual void ref(const char* name, RefSlot slot) = 0;
    virtual void refList(const char* name, RefListSlot slot) = 0;
    virtual void handler(const char* name, std::function<void(int)> fn) = 0;
    // False for a visitor of references alone (a clone rewiring its copies): a component whose
    // fields are all values (the widgets) may return at once, before making each value's text.
    virtual bool wantsValues() const { return true; }
};

// A reflector that ignores everything; visitors that look for one kind of entry derive from it.
class NullReflector : public Reflector {
public:
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, PictureAsset&) override {}
    void field(const char*, std::vector<PictureAsset>&) override {}
    void field(const char*, TextAsset&) override {}
    void ref(const char*, RefSlot) override {}
    void refList(const char*, RefListSlot) override {}
    void handler(const char*, std::function<void(int)>) override {}
};

class Component {
public:
    virtual ~Component() = default;
    virtual const char* className() const = 0;
    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    // Fields and handlers, declared once (see the file comment).
    virtual void reflect(Reflector&) {}

    // Life cycle. `awake`: after the template bound the fields (or after `Node::add`). `start`: on the
    // first frame in which the node is shown in the tree, always before its first `update` or
    // `fixedTick`, even for a component made or shown in the middle of a frame. `update` (scaled
    // seconds) and `fixedTick` run only while the node is shown in the tree. `onDestroy`: when the
    // node is destroyed.
    //
    // `onClone`: on a copy made by `Node::clone`, before any copy's `awake`. The copy constructor
    // copied every member; here a component forgets what code bound to the original instance
    // (listeners, callbacks that capture the original's owner), so a copy never calls into the
    // original's world. Its `awake` may then bind the copy's own.
    virtual void onClone() {}
    virtual void awake() {}
    virtual void start() {}
    virtual void update(float dt) {}
    virtual void fixedTick(float step) {}
    virtual void onDestroy() {}

    Node* node() const { return node_; }
    bool started() const { return started_; }

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool started_ = false;
};

// Registry of component classes by name, for the template loader.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void add(const std::string& name, Factory f);
    static std::unique_ptr<Component> create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();
};

// Helpers that turn a typed pointer field into a slot.
template <class T>
RefSlot makeRefSlot(T*& p);
template <class T>
RefListSlot makeRefListSlot(std::vector<T*>& v);
template <class T, size_t N>
RefListSlot makeRefArraySlot(std::array<T*, N>& a);

}  // namespace plat

// Declares the boilerplate of a component class: its name and its copy for cloning.
#define QUEN_COMPONENT(Cls)                                                              \
public:                                                                                  \
    static constexpr const char* kClassName = #Cls;                                      \
    const char* className() const override { return kClassName; }                        \
    std::unique_ptr<::plat::Component> cloneComponent() const override {                 \
        return std::make_unique<Cls>(*this);                                             \
    }

// Registers a component class with the template loader; put it once in the class's .cpp file.
#define QUEN_REGISTER(Cls)                                                               \
    static const bool quen_registered_##Cls = [] {                                       \
        ::plat::ComponentRegistry::add(#Cls, [] { return std::make_unique<Cls>(); });    \
        return true;                                                                     \
    }()
