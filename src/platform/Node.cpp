/*
 * Builds and edits the scene tree, works out where nodes lie, and copies and removes subtrees. A
 * parent owns its children through unique pointers; the links back up are bare pointers that the
 * editing methods keep in step, bumping one shared change counter as they go. Copying runs in
 * passes: build the nodes, repoint references, then wake the components. Removal marks a whole
 * subtree dead before taking it out of its parent and handing it to the engine, so code still
 * running inside it keeps its memory.
 */
#include "platform/Node.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/Engine.h"

namespace plat {

namespace {
// Starts at 1 because Pointer uses id 0 for no node. A clone draws fresh ids too.
uint64_t g_nextUid = 1;

// Every component registry entry, by class name.
std::map<std::string, ComponentRegistry::Factory>& registry() {
    // Built on the first call, so a registration made during static initialisation finds it ready
    // whatever the order of the source files.
    static std::map<std::string, ComponentRegistry::Factory> r;
    return r;
}
}  // namespace

// A second registration under the same name replaces the first.
void ComponentRegistry::add(const std::string& name, Factory f) { registry()[name] = std::move(f); }
std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second();
}
bool ComponentRegistry::has(const std::string& name) { return registry().count(name) > 0; }
std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : registry()) out.push_back(k);
    return out;
}

Node::Node(std::string name)
    : name_(std::move(name)), uid_(g_nextUid++), live_(std::make_shared<bool>(true)) {}

// Freeing runs no onDestroy. Releasing `live_` is enough for a watch on this node to report it
// dead.
Node::~Node() {
    ++treeChanges_;
    // Children first, then this node's components, so a component never outlives its node.
    children_.clear();
    components_.clear();
}

Node* Node::addChild(std::unique_ptr<Node> child) {
    ++treeChanges_;
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    return raw;
}

Node* Node::insertChild(std::unique_ptr<Node> child, const Node* before) {
    ++treeChanges_;
    // A null or foreign `before` leaves `at` at the end, so the insert appends.
    auto at = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == before; });
    Node* raw = child.get();
    raw->parent_ = this;
    children_.insert(at, std::move(child));
    return raw;
}

std::unique_ptr<Node> Node::takeChild(const Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    ++treeChanges_;
    // Moved out before the erase, which would otherwise free the node. It is not marked destroyed,
    // so watches on it stay alive.
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

// The node becomes the last child of `newParent`, which must not lie inside this node's own
// subtree. A node without a parent is owned elsewhere and cannot be moved from here, so the call
// does nothing; hand its pointer to addChild instead.
void Node::setParent(Node* newParent) {
    if (newParent == parent_ || !newParent) return;
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
        if (it == sib.end()) return;
        ++treeChanges_;
        self = std::move(*it);
        sib.erase(it);
    }
    if (self) newParent->addChild(std::move(self));
}

// The first match in child order wins, hidden ones included.
Node* Node::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (!c->destroyed_ && c->name_ == name) return c.get();
    return nullptr;
}

// An empty path gives this node, and empty or "." steps stay in place, so "/a//b" means the same
// as "a/b" and a leading slash does not jump to the root. Going ".." above the root gives null.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        if (step == "..") cur = cur->parent_;
        else if (!step.empty() && step != ".") cur = cur->findChild(step);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool Node::shownInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->shown_ || n->destroyed_) return false;
    return true;
}

Vec2 Node::worldScale() const {
    Vec2 s = scale;
    for (const Node* p = parent_; p; p = p->parent_) {
        s.x *= p->scale.x;
        s.y *= p->scale.y;
    }
    return s;
}

// The offset is scaled by the ancestors' scale, not by the node's own: under a parent at (100, 0)
// with scale 2, a local (10, 5) lands at (120, 10). Rotation is not applied.
Vec2 Node::worldPos() const {
    if (!parent_) return {pos.x, pos.y};
    Vec2 pp = parent_->worldPos();
    Vec2 ps = parent_->worldScale();
    return {pp.x + pos.x * ps.x, pp.y + pos.y * ps.y};
}

Node::WorldRect Node::worldRect() const {
    Vec2 p = worldPos();
    Vec2 s = worldScale();
    float w = size.x * s.x, h = size.y * s.y;
    // With pivot (0.5, 0), size 100 x 40 and scale 1 at the origin, this gives -50, 0, 50, 40.
    return {p.x - pivot.x * w, p.y - pivot.y * h, p.x + (1 - pivot.x) * w, p.y + (1 - pivot.y) * h};
}

Component* Node::attach(std::unique_ptr<Component> c) {
    ++treeChanges_;
    c->node_ = this;
    components_.push_back(std::move(c));
    return components_.back().get();
}

Component* Node::getByClass(std::string_view className) const {
    for (auto& c : components_)
        if (className == c->className()) return c.get();
    return nullptr;
}

namespace {

// Rewrites reference fields of a cloned component: references into the source subtree go to the
// matching node of the copy.
class RemapReflector : public NullReflector {
public:
    explicit RemapReflector(const std::unordered_map<const Node*, Node*>& m) : map_(m) {}
    bool wantsValues() const override { return false; }
    // A reference to a component is matched through its node, and assigning picks the component of
    // that type on the copied node. Null and outside references are not in the map and stay as
    // they are.
    void ref(const char*, RefSlot s) override {
        auto it = map_.find(s.node());
        if (it != map_.end()) s.assign(it->second);
    }
    void refList(const char*, RefListSlot s) override {
        for (size_t i = 0; i < s.size(); ++i) {
            auto it = map_.find(s.node(i));
            if (it != map_.end()) s.assign(i, it->second);
        }
    }

private:
    // Held by reference, so the map must outlive the reflector.
    const std::unordered_map<const Node*, Node*>& map_;
};

// Layout and flags are copied one by one: a new public field of Node must be added here or clones
// lose it.
std::unique_ptr<Node> copyTree(const Node& src, std::unordered_map<const Node*, Node*>& map,
                               std::vector<Component*>& made) {
    auto n = std::make_unique<Node>(src.name());
    map[&src] = n.get();
    n->pos = src.pos;
    n->size = src.size;
    n->pivot = src.pivot;
    n->scale = src.scale;
    n->rotation = src.rotation;
    n->tag = src.tag;
    n->blocksInput = src.blocksInput;
    n->keepsTaps = src.keepsTaps;
    n->opaque = src.opaque;
    n->setShown(src.shownSelf());
    // Attached without awake, since the rest of the copy does not exist yet.
    for (auto& c : src.components()) made.push_back(n->attach(c->cloneComponent()));
    for (auto& ch : src.children())
        if (!ch->destroyed()) n->addChild(copyTree(*ch, map, made));
    return n;
}

}  // namespace

std::unique_ptr<Node> Node::clone() const {
    std::unordered_map<const Node*, Node*> map;
    std::vector<Component*> made;
    auto copy = copyTree(*this, map, made);
    RemapReflector remap(map);
    for (Component* c : made) {
        // The copy has to start afresh even when its source was already running.
        c->started_ = false;
        c->onClone();
        // Works only now that the whole subtree is copied: a reference may point at a node built
        // later than this one.
        c->reflect(remap);
    }
    // Every copy has dropped the original's listeners before any awake binds its own (an awake
    // may bind a listener on a sibling component of its node).
    for (Component* c : made) c->awake();
    return copy;
}

// The flags are set before any callback, so a destroy() called on this node from an onDestroy
// returns at once. Components of children hear onDestroy before those of their parent.
void Node::markDestroyed() {
    ++treeChanges_;
    destroyed_ = true;
    *live_ = false;
    for (auto& c : children_) c->markDestroyed();
    for (auto& c : components_) c->onDestroy();
    engine().tweens().killTarget(this);
}

// A node without a parent is only marked; its memory stays with its owner.
void Node::destroy() {
    if (destroyed_) return;
    markDestroyed();
    if (parent_) {
        auto& sib = parent_->children_;
        // Searched after the callbacks, which may have changed the list.
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
        if (it != sib.end()) {
            std::unique_ptr<Node> self = std::move(*it);
            sib.erase(it);
            self->parent_ = nullptr;
            engine().bury(std::move(self));
        }
    }
}

void Node::destroyChildrenWithTag(int tag) {
    destroyChildrenIf([tag](const Node& c) { return c.tag == tag; });
}

void Node::destroyChildrenIf(const std::function<bool(const Node&)>& pick) {
    // A child's onDestroy may destroy or add siblings: one destroyed meanwhile left the list by
    // itself (and is still in memory until the end of the frame); added ones are kept.
    std::vector<Node*> picked;
    for (auto& c : children_)
        if (!c->destroyed_ && pick(*c)) picked.push_back(c.get());
    if (picked.empty()) return;
    // Checked again because an earlier child's onDestroy may have destroyed this one.
    for (Node* c : picked)
        if (!c->destroyed_) c->markDestroyed();
    // Only the picked ones are still in the list destroyed: destroy() takes a child out at once.
    std::erase_if(children_, [](std::unique_ptr<Node>& c) {
        if (!c->destroyed_) return false;
        c->parent_ = nullptr;
        engine().bury(std::move(c));
        return true;
    });
}

NodeWatch::NodeWatch(const Node* n) : node_(const_cast<Node*>(n)) {
    if (n) live_ = n->live_;
}

// The lock fails once the node is freed; the flag covers a node destroyed but still in memory.
bool NodeWatch::alive() const {
    auto live = live_.lock();
    return live && *live;
}

Node* makeChild(Node* parent, const std::string& name) {
    // The parent owns the new node; the caller gets a borrowed pointer.
    return parent->addChild(std::make_unique<Node>(name));
}

}  // namespace plat
