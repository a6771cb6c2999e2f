/*
 * Turns JSON template files into node trees with bound components, in two phases. Building walks a
 * file and its includes, creates nodes and attaches components, but only queues their fields as
 * PendingBinds in a LoadContext. Completing then binds the queued fields through reflection and
 * calls awake(). The split is needed because a reference may name a node that is built after the
 * one holding it. Includers and overrides queue their fields after the part they change, so the
 * later value wins. A staged scene runs the same build in steps and leaves references and awake()
 * to its finish.
 */
#include "platform/Template.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Anim.h"
#include "platform/Engine.h"
#include "platform/JsonRead.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

namespace plat {

using nlohmann::json;

namespace {

// One JSON object of fields waiting for its component. `file` names the writer in error messages,
// and `fileRoot` is where that file's "/" paths start. A component written by a part and again by
// its includer has two of these.
struct PendingBind {
    Component* comp;
    json fields;
    std::string file;
    Node* fileRoot;
};

// The state of one load, handed down through the build functions. Its node and component pointers
// own nothing; the tree does.
struct LoadContext {
    LoadContext(Resources& r, Node* root) : res(r), sceneRoot(root) {}
    Resources& res;
    Node* sceneRoot;
    std::vector<PendingBind> binds;
    std::vector<Component*> created;
    std::vector<std::string> includeStack;
    // Children that an including template adds to a node go before this child of it ("addBefore").
    std::map<const Node*, const Node*> addBefore;
    // Buttons written without a handler, with the file that wrote them: a part leaves the handler to
    // whoever includes it, and the scene may not keep one open.
    std::map<const Node*, std::string> openButtons;
    // Whether a class has a handler, per "Class.method" asked: the answer builds a whole component
    // of the class (a screen, with all it holds), once per handler rather than once per button.
    std::map<std::string, bool> handlers;
    // Each file read and parsed once per load, however many templates include it (a dialog's frame
    // is included by most screens).
    std::map<std::string, std::shared_ptr<const json>> parsed;
    // A scene built in steps (StagedScene): the included siblings of a child marked "first" wait,
    // each behind a hidden stand-in node in its place, until later steps build them.
    bool staged = false;
    struct Later {
        Node* parent;
        Node* standIn;
        const json* j;  // inside `parsed`, which holds the file for the whole load
        std::string file;
        Node* fileRoot;
    };
    std::vector<Later> later;
    std::vector<Node*> builtLater;  // hidden until the scene is whole, when they show as built
};

[[noreturn]] void fail(const std::string& file, const Node* n, const std::string& msg) {
    throw TemplateError(file + ": node '" + (n ? n->path() : std::string("?")) + "': " + msg);
}

// A JSON number that a float holds; false for anything else (a number beyond the float range would
// otherwise be converted with undefined results).
bool floatOf(const json& j, float& out) {
    if (!j.is_number()) return false;
    // A number such as 1e39 is finite as a double but above FLT_MAX (about 3.4e38), so it is
    // refused before the cast.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

// A JSON whole number that an int holds.
bool intOf(const json& j, int& out) {
    // Unsigned values come first because is_number_integer() is true for them too:
    // 18446744073709551615 read as int64_t would come out as -1 and pass the range test below. A
    // number written 3.0 is a float to the parser and fails both tests.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > uint64_t(INT_MAX)) return false;
        out = int(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

float num(const json& j, const std::string& file, const Node* n, const char* key) {
    float v = 0;
    if (!floatOf(j, v)) fail(file, n, std::string("'") + key + "' must be a number within the float range");
    return v;
}

void readVec(const json& j, const std::string& file, const Node* n, const char* key, float* out, size_t minN,
             size_t maxN) {
    // The size check also guards the caller's buffer, which must have room for maxN floats. A
    // shorter array leaves the rest of `out` untouched, and "pos" relies on that to keep its z.
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
        fail(file, n, std::string("'") + key + "' must be an array of " + std::to_string(minN) + " to " +
                          std::to_string(maxN) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) out[i] = num(j[i], file, n, key);
}

// Binds one component's fields from its JSON object; reports every fault with file and node.
class BindReflector : public NullReflector {
public:
    // `given`: every field set for this component anywhere in the load (its part, an including node,
    // an override), so a reference set in one of them counts as set in all.
    BindReflector(LoadContext& ctx, PendingBind& pb, const std::set<std::string>& given)
        : ctx_(ctx), pb_(pb), given_(given) {}

    // Each field() leaves `v` alone when this JSON object does not name the field, so the class
    // default or the value from an earlier PendingBind stands. bad() throws, so nothing after it
    // runs on a value of the wrong type.
    void field(const char* name, int& v) override {
        if (auto* j = take(name)) {
            if (!intOf(*j, v)) bad(name, "a whole number within the int range");
        }
    }
    void field(const char* name, float& v) override {
        if (auto* j = take(name)) {
            if (!floatOf(*j, v)) bad(name, "a number within the float range");
        }
    }
    void field(const char* name, bool& v) override {
        if (auto* j = take(name)) {
            if (!j->is_boolean()) bad(name, "true or false");
            v = j->get<bool>();
        }
    }
    void field(const char* name, std::string& v) override {
        if (auto* j = take(name)) {
            if (!j->is_string()) bad(name, "a text");
            v = j->get<std::string>();
        }
    }
    void field(const char* name, std::vector<std::string>& v) override {
        if (auto* j = take(name)) {
            if (!j->is_array()) bad(name, "an array of texts");
            v.clear();
            for (auto& e : *j) {
                if (!e.is_string()) bad(name, "an array of texts");
                v.push_back(e.get<std::string>());
            }
        }
    }
    void field(const char* name, std::vector<int>& v) override {
        if (auto* j = take(name)) {
            if (!j->is_array()) bad(name, "an array of whole numbers");
            v.clear();
            for (auto& e : *j) {
                int x = 0;
                if (!intOf(e, x)) bad(name, "an array of whole numbers within the int range");
                v.push_back(x);
            }
        }
    }
    void field(const char* name, PictureAsset& v) override {
        if (auto* j = take(name)) {
            if (j->is_null()) { v = {}; return; }
            if (!j->is_string()) bad(name, "a picture path");
            v = picture(name, j->get<std::string>());
        }
    }
    void field(const char* name, std::vector<PictureAsset>& v) override {
        if (auto* j = take(name)) {
            if (!j->is_array()) bad(name, "an array of picture paths");
            v.clear();
            for (auto& e : *j) {
                if (!e.is_string()) bad(name, "an array of picture paths");
                v.push_back(picture(name, e.get<std::string>()));
            }
        }
    }
    void field(const char* name, TextAsset& v) override {
        if (auto* j = take(name)) {
            if (!j->is_string()) bad(name, "a text file path");
            try {
                v = ctx_.res.text(j->get<std::string>());
            } catch (const std::exception& e) {
                bad(name, std::string("a readable file (") + e.what() + ")");
            }
        }
    }
    void ref(const char* name, RefSlot s) override {
        json* j = take(name);
        if (!j) {
            // Another object for the same component sets this reference, and that object's own
            // pass assigns it. When none does, the load fails. An explicit null counts as set.
            if (given_.count(name)) return;
            missing(name, s.typeName);
        }
        Node* n = resolve(name, *j);
        if (!s.assign(n)) bad(name, "a node carrying " + s.typeName + " (node '" + n->path() + "' has none)");
    }
    void refList(const char* name, RefListSlot s) override {
        json* j = take(name);
        if (!j) {
            if (given_.count(name)) return;
            missing(name, s.typeName + "[]");
        }
        if (!j->is_array()) bad(name, "an array of node paths");
        if (!s.resize(j->size()))
            bad(name, "exactly " + std::to_string(s.size()) + " node paths (got " + std::to_string(j->size()) + ")");
        for (size_t i = 0; i < j->size(); ++i) {
            Node* n = resolve(name, (*j)[i]);
            if (!s.assign(i, n))
                bad(name, "nodes carrying " + s.typeName + " (node '" + n->path() + "' has none)");
        }
    }

    // Must run after reflect(): by then take() has marked the keys the class asked for, and a key
    // left over is one the class does not have. The marks belong to one PendingBind, so each
    // object is checked against its own keys.
    void finish() {
        for (auto& [k, v] : pb_.fields.items())
            if (!used_.count(k))
                fail(pb_.file, pb_.comp->node(),
                     std::string("component ") + pb_.comp->className() + " has no field '" + k + "'");
    }

private:
    json* take(const char* name) {
        auto it = pb_.fields.find(name);
        if (it == pb_.fields.end()) return nullptr;
        used_.insert(name);
        return &*it;
    }
    [[noreturn]] void bad(const char* name, const std::string& what) {
        fail(pb_.file, pb_.comp->node(),
             std::string("component ") + pb_.comp->className() + ": field '" + name + "' must be " + what);
    }
    [[noreturn]] void missing(const char* name, const std::string& type) {
        fail(pb_.file, pb_.comp->node(),
             std::string("component ") + pb_.comp->className() + ": field '" + name + "' (" + type +
                 ") is not set");
    }
    PictureAsset picture(const char* name, const std::string& path) {
        try {
            return ctx_.res.picture(path);
        } catch (const std::exception& e) {
            bad(name, std::string("an existing picture (") + e.what() + ")");
        }
    }
    Node* resolve(const char* name, const json& j) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) bad(name, "a node path");
        std::string p = j.get<std::string>();
        if (p.rfind("prefab:", 0) == 0) {
            try {
                return ctx_.res.prefab(p.substr(7));
            } catch (const TemplateError&) {
                // The prefab's own load has already named the template at fault, so its error goes
                // up unchanged.
                throw;
            } catch (const std::exception& e) {
                bad(name, std::string("a loadable prefab (") + e.what() + ")");
            }
        }
        Node* n = nullptr;
        // "/panel/list" starts at the root of the file that wrote the field, "row/icon" at the
        // component's own node. In an override, "/" therefore means the root of the including
        // file, not that of the part being changed.
        if (!p.empty() && p[0] == '/') n = pb_.fileRoot->find(p.substr(1));
        else n = pb_.comp->node()->find(p);
        if (!n || n->destroyed()) bad(name, "an existing node (no node '" + p + "')");
        return n;
    }

    LoadContext& ctx_;
    PendingBind& pb_;
    const std::set<std::string>& given_;
    std::set<std::string> used_;
};

// Declares handlers of a registered class, to check "Class.method" names without a tree.
bool classHasHandler(LoadContext& ctx, const std::string& cls, const std::string& method) {
    // try_emplace stores false and tells through `fresh` whether the question is new, so a missing
    // method is remembered just as a found one is. The probe is attached to no node and is dropped
    // at the end of the block.
    auto [known, fresh] = ctx.handlers.try_emplace(cls + "." + method, false);
    if (fresh) {
        auto probe = ComponentRegistry::create(cls);
        known->second = probe && findHandler(*probe, method) != nullptr;
    }
    return known->second;
}

Node* buildChild(LoadContext& ctx, const json& j, const std::string& file, Node* fileRoot, Node* parent,
                 const Node* before = nullptr);
std::unique_ptr<Node> buildFile(LoadContext& ctx, const std::string& path);

// Sets only a component's values (a picture, a text, a colour, a number), leaving its references
// and handlers alone: what a scene built in steps draws before its other parts exist.
class LookReflector : public BindReflector {
public:
    using BindReflector::BindReflector;
    // References are skipped without take(), so finish() must not follow a pass of this class: it
    // would report them as unknown fields.
    void ref(const char*, RefSlot) override {}
    void refList(const char*, RefListSlot) override {}
};

void addComponent(LoadContext& ctx, Node* n, const std::string& cls, json fields, const std::string& file,
                  Node* fileRoot) {
    // A class already on the node, as from an included part, is reused and only gets more fields
    // queued. It enters `created` once, so its awake() runs once however many files write to it.
    Component* c = n->getByClass(cls);
    if (!c) {
        auto made = ComponentRegistry::create(cls);
        if (!made) fail(file, n, "unknown component class '" + cls + "'");
        c = n->attach(std::move(made));
        ctx.created.push_back(c);
    }
    if (!fields.is_object()) fail(file, n, "fields of component " + cls + " must be an object");
    ctx.binds.push_back({c, std::move(fields), file, fileRoot});
}

bool isInside(const Node* n, const Node* top) {
    for (; n; n = n->parent())
        if (n == top) return true;
    return false;
}

// Takes a node of an included tree out again, with everything the load still meant to do to it.
void removeNode(LoadContext& ctx, Node* n) {
    // The lists below hold bare pointers, so they are cleared while the subtree is still attached.
    // An addBefore entry goes when either its parent or the child it points at goes: without that
    // child there is no place left to insert at.
    auto inside = [n](const Node* x) { return x && isInside(x, n); };
    std::erase_if(ctx.binds, [&](const PendingBind& b) { return inside(b.comp->node()); });
    std::erase_if(ctx.created, [&](const Component* c) { return inside(c->node()); });
    std::erase_if(ctx.addBefore, [&](const auto& e) { return inside(e.first) || inside(e.second); });
    std::erase_if(ctx.openButtons, [&](const auto& e) { return inside(e.first); });
    n->parent()->takeChild(n);
}

enum class Keys { Node, Override };

void applyNodeKeys(LoadContext& ctx, Node* n, const json& j, const std::string& file, Node* fileRoot,
                   Keys as = Keys::Node);

// "override": {"panel/header": {...}, "panel/btn_close": null}: changes nodes of the tree that `n`
// includes, found by their path below it. Every path must exist there; null removes the node.
void applyOverrides(LoadContext& ctx, Node* n, const json& ov, const std::string& file, Node* fileRoot,
                    const std::string& included) {
    if (!ov.is_object()) fail(file, n, "'override' must be an object of node paths");
    struct Entry {
        std::string path;
        Node* target;
        const json* keys;
    };
    // All paths are looked up before the first change, so no override can reach a child that
    // another one adds, and a mistyped path fails before these overrides touch the tree.
    std::vector<Entry> entries;
    for (auto& [p, keys] : ov.items()) {
        if (p == "//") continue;
        Node* t = p.empty() ? nullptr : n->find(p);
        // Refuses the included root itself, whose keys belong on the including node, and a path
        // that ends outside the included tree.
        if (!t || t == n || !isInside(t, n))
            fail(file, n, "override '" + p + "': no node '" + p + "' in the included template '" + included + "'");
        if (!keys.is_object() && !keys.is_null())
            fail(file, n, "override '" + p + "' must be an object of node keys, or null to remove the node");
        entries.push_back({p, t, &keys});
    }
    // Refuses, for example, "panel": null together with "panel/title", whether the second changes
    // or removes its node. Removals run last, and after this check none of them can take away the
    // target of another entry.
    for (auto& r : entries)
        if (r.keys->is_null())
            for (auto& e : entries)
                if (&e != &r && isInside(e.target, r.target))
                    fail(file, n, "override '" + e.path + "' changes a node that override '" + r.path + "' removes");
    for (auto& e : entries)
        if (!e.keys->is_null()) applyNodeKeys(ctx, e.target, *e.keys, file, fileRoot, Keys::Override);
    for (auto& e : entries)
        if (e.keys->is_null()) removeNode(ctx, e.target);
}

// The order of the steps matters: overrides come first, while the tree holds only what was
// included, then this node's own values, then its children, then addBefore. An absent key leaves
// the node as its include or the Node defaults made it.
void applyNodeKeys(LoadContext& ctx, Node* n, const json& j, const std::string& file, Node* fileRoot, Keys as) {
    static const std::set<std::string> known = {"name", "include", "override", "pos", "size", "pivot", "scale",
                                                "rot", "tag", "shown", "blocks", "keepsTaps", "opaque", "opacity", "picture", "label",
                                                "button", "components", "children", "addBefore", "first", "//"};
    for (auto& [k, v] : j.items()) {
        if (!known.count(k)) fail(file, n, "unknown key '" + k + "'");
        if (as == Keys::Override && (k == "name" || k == "include" || k == "override"))
            fail(file, n, "an override cannot change '" + k + "'");
    }
    if (j.contains("first") && !j["first"].is_boolean()) fail(file, n, "'first' must be true or false");
    if (j.contains("name")) {
        if (!j["name"].is_string()) fail(file, n, "'name' must be a text");
        n->setName(j["name"].get<std::string>());
    }
    if (j.contains("override")) {
        if (!j.contains("include") || !j["include"].is_string())
            fail(file, n, "'override' changes an included template; this node includes none");
        applyOverrides(ctx, n, j["override"], file, fileRoot, j["include"].get<std::string>());
    }
    float v[3] = {0, 0, 0};
    if (j.contains("pos")) {
        // Two numbers keep the z the node has: with z at 5, "pos": [10, 20] gives (10, 20, 5).
        v[2] = n->pos.z;
        readVec(j["pos"], file, n, "pos", v, 2, 3);
        n->pos = {v[0], v[1], v[2]};
    }
    if (j.contains("size")) {
        readVec(j["size"], file, n, "size", v, 2, 2);
        n->size = {v[0], v[1]};
    }
    if (j.contains("pivot")) {
        readVec(j["pivot"], file, n, "pivot", v, 2, 2);
        n->pivot = {v[0], v[1]};
    }
    if (j.contains("scale")) {
        if (j["scale"].is_number()) {
            const float k = num(j["scale"], file, n, "scale");
            n->scale = {k, k};
        }
        else {
            readVec(j["scale"], file, n, "scale", v, 2, 2);
            n->scale = {v[0], v[1]};
        }
    }
    if (j.contains("rot")) n->rotation = num(j["rot"], file, n, "rot");
    if (j.contains("tag") && !intOf(j["tag"], n->tag)) fail(file, n, "'tag' must be a whole number within the int range");
    if (j.contains("shown")) {
        if (!j["shown"].is_boolean()) fail(file, n, "'shown' must be true or false");
        n->setShown(j["shown"].get<bool>());
    }
    if (j.contains("blocks")) {
        if (!j["blocks"].is_boolean()) fail(file, n, "'blocks' must be true or false");
        n->blocksInput = j["blocks"].get<bool>();
    }
    if (j.contains("keepsTaps")) {
        if (!j["keepsTaps"].is_boolean()) fail(file, n, "'keepsTaps' must be true or false");
        n->keepsTaps = j["keepsTaps"].get<bool>();
    }
    if (j.contains("opaque")) {
        if (!j["opaque"].is_boolean()) fail(file, n, "'opaque' must be true or false");
        n->opaque = j["opaque"].get<bool>();
    }
    if (j.contains("opacity")) addComponent(ctx, n, "OpacityGroup", json{{"alpha", j["opacity"]}}, file, fileRoot);
    if (j.contains("picture")) {
        json f = j["picture"].is_string() ? json{{"src", j["picture"]}} : j["picture"];
        bool native = false;
        // `native` is answered here and taken out, so it is not bound as a field of Picture.
        if (f.is_object() && f.contains("native")) {
            native = f["native"].is_boolean() && f["native"].get<bool>();
            f.erase("native");
        }
        addComponent(ctx, n, "Picture", f, file, fileRoot);
        // Written after the "size" key was read, so the natural size replaces a size given on the
        // same node. Binding asks for the picture again, and Resources then answers from its
        // cache.
        if (native && f.contains("src") && f["src"].is_string()) {
            try {
                n->size = ctx.res.picture(f["src"].get<std::string>()).natural;
            } catch (const std::exception& e) {
                fail(file, n, e.what());
            }
        }
    }
    if (j.contains("label")) {
        json f = j["label"].is_string() ? json{{"text", j["label"]}} : j["label"];
        addComponent(ctx, n, "Label", f, file, fileRoot);
    }
    if (j.contains("button")) {
        json f = j["button"].is_string() ? json{{"handler", j["button"]}} : j["button"];
        if (!f.is_object()) fail(file, n, "'button' must be a handler \"Class.method\" or an object");
        if (f.contains("handler")) {
            if (!f["handler"].is_string()) fail(file, n, "button handler must be \"Class.method\"");
            std::string h = f["handler"].get<std::string>();
            // Split at the first dot: "Menu.open" asks class Menu for the handler open. A wrong
            // name thus fails the load instead of showing up at a tap.
            auto dot = h.find('.');
            if (dot == std::string::npos) fail(file, n, "button handler '" + h + "' must be \"Class.method\"");
            if (!ComponentRegistry::has(h.substr(0, dot)))
                fail(file, n, "button handler '" + h + "': no component class '" + h.substr(0, dot) + "'");
            if (!classHasHandler(ctx, h.substr(0, dot), h.substr(dot + 1)))
                fail(file, n, "button handler '" + h + "': class has no handler '" + h.substr(dot + 1) + "'");
            ctx.openButtons.erase(n);
        } else if (!n->get<Button>()) {
            // Recorded only when the node has no Button yet. An includer that changes other fields
            // of an existing button leaves it open or closed, as it was.
            ctx.openButtons[n] = file;
        }
        // Stays below the get<Button>() test, which would otherwise find the component attached
        // here.
        addComponent(ctx, n, "Button", f, file, fileRoot);
    }
    if (j.contains("components")) {
        if (!j["components"].is_object()) fail(file, n, "'components' must be an object");
        // Queued after the short forms above, so where "label" and "components": {"Label": ...} on
        // one node set the same field, the latter wins.
        for (auto& [cls, fields] : j["components"].items()) addComponent(ctx, n, cls, fields, file, fileRoot);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(file, n, "'children' must be an array");
        auto marked = [](const json& c) { return c.is_object() && c.value("first", false) == true; };
        // Parts wait only in a staged load, and only under a node with at least one child marked
        // "first". The marked children and those without an include are built at once.
        const bool split = ctx.staged && std::any_of(j["children"].begin(), j["children"].end(), marked);
        for (auto& cj : j["children"]) {
            if (split && !marked(cj) && cj.contains("include") && cj["include"].is_string()) {
                const std::string inc = cj["include"].get<std::string>();
                auto standIn = std::make_unique<Node>(inc.substr(inc.rfind('/') + 1));
                standIn->hide();
                // `&cj` is kept until the part is built, so the JSON has to come down to here by
                // reference; a pointer into a local copy would dangle by then.
                ctx.later.push_back({n, n->insertChild(std::move(standIn), nullptr), &cj, file, fileRoot});
                continue;
            }
            buildChild(ctx, cj, file, fileRoot, n);
        }
    }
    // Read last: it places what includers add, not this node's own children.
    if (j.contains("addBefore")) {
        if (!j["addBefore"].is_string()) fail(file, n, "'addBefore' must be the name of a child");
        std::string name = j["addBefore"].get<std::string>();
        Node* c = n->findChild(name);
        if (!c) fail(file, n, "'addBefore': no child '" + name + "'");
        // With children header and footer and "addBefore": "footer", an includer's child lands
        // between the two. Several added children keep their order, as each goes directly before
        // footer.
        ctx.addBefore[n] = c;
    }
}

std::shared_ptr<const json> parseFile(LoadContext& ctx, const std::string& path) {
    // Looks in this load's files, then in those Resources keeps, then on disk. A kept file is
    // entered in `parsed` too, so the load shares its ownership and the JSON stays valid even if
    // Resources forgets it meanwhile.
    if (auto seen = ctx.parsed.find(path); seen != ctx.parsed.end()) return seen->second;
    if (auto kept = ctx.res.keptTemplate(path)) return ctx.parsed[path] = kept;
    std::string rel = path + ".json";
    std::string text;
    try {
        text = ctx.res.readFile(rel);
    } catch (const std::exception& e) {
        if (ctx.res.exists(rel)) throw TemplateError("template '" + path + "': " + e.what());
        throw TemplateError("missing template '" + path + "' (no file " + rel + ")");
    }
    // A syntax error, a number the reader cannot hold (1E999), nesting past the bound: the file is at fault.
    JsonProblem problem;
    auto j = std::make_shared<const json>(parseJson<json>(text, problem, /*ignoreComments=*/true));
    if (problem) throw TemplateError(rel + ": " + problem.message());
    ctx.res.keepTemplate(path, j);
    ctx.parsed[path] = j;
    return j;
}

// The tree of `j["include"]`, when `j` includes one; a bare node otherwise.
std::unique_ptr<Node> startNode(LoadContext& ctx, const json& j, const std::string& file, const Node* at,
                                const std::string& defaultName) {
    // The included template's root becomes this node itself, not a child of it, so the including
    // keys are applied onto that root.
    if (!j.contains("include")) return std::make_unique<Node>(defaultName);
    if (!j["include"].is_string()) fail(file, at, "'include' must be a template path");
    return buildFile(ctx, j["include"].get<std::string>());
}

std::unique_ptr<Node> buildFile(LoadContext& ctx, const std::string& path) {
    // The stack holds the files whose building has not ended. If a includes b and b includes a,
    // the second a is refused; a file included twice side by side passes, because it was popped in
    // between.
    for (auto& p : ctx.includeStack)
        if (p == path) throw TemplateError("template '" + path + "' includes itself");
    ctx.includeStack.push_back(path);
    const std::shared_ptr<const json> parsed = parseFile(ctx, path);
    const json& j = *parsed;
    if (!j.is_object()) throw TemplateError(path + ".json: the template must be one JSON object");
    std::string file = path + ".json";
    std::string stem = path.substr(path.rfind('/') + 1);
    auto n = startNode(ctx, j, file, nullptr, stem);
    // A file's root is named after the file, whatever it includes, unless it says otherwise.
    n->setName(stem);
    applyNodeKeys(ctx, n.get(), j, file, n.get());
    ctx.includeStack.pop_back();
    return n;
}

Node* buildChild(LoadContext& ctx, const json& j, const std::string& file, Node* fileRoot, Node* parent,
                 const Node* before) {
    if (!j.is_object()) fail(file, parent, "a child must be a JSON object");
    if (!before)
        if (auto added = ctx.addBefore.find(parent); added != ctx.addBefore.end()) before = added->second;
    // In the tree before its keys are read, so that messages give its whole path.
    Node* n = parent->insertChild(startNode(ctx, j, file, parent, "node"), before);
    applyNodeKeys(ctx, n, j, file, fileRoot);
    return n;
}

// Searches the tree depth first, so the button reported is the first in tree order and the same on
// every run; the map itself is ordered by address.
const Node* firstIn(const Node* n, const std::map<const Node*, std::string>& set) {
    if (set.count(n)) return n;
    for (auto& c : n->children())
        if (const Node* f = firstIn(c.get(), set)) return f;
    return nullptr;
}

// A node's components wake before those of its children. `made` limits the walk to what this load
// created, so a component that some awake() adds is passed over.
void awakeInTreeOrder(Node* n, const std::set<Component*>& made) {
    for (auto& c : n->components())
        if (made.count(c.get())) c->awake();
    for (auto& ch : n->children()) awakeInTreeOrder(ch.get(), made);
}

// Builds the next part left for later in the place of its stand-in; false when none is left.
bool buildLater(LoadContext& ctx) {
    if (ctx.later.empty()) return false;
    // Copied out and erased before building, because buildChild may append to `later` and so
    // invalidate a reference into it.
    const LoadContext::Later l = ctx.later.front();
    ctx.later.erase(ctx.later.begin());
    Node* built = buildChild(ctx, *l.j, l.file, l.fileRoot, l.parent, l.standIn);
    l.parent->takeChild(l.standIn);
    // A part written with "shown": false stays out of builtLater, so complete() does not reveal
    // it.
    if (built->shownSelf()) {
        built->hide();
        ctx.builtLater.push_back(built);
    }
    return true;
}

// The end of every load: the scene's open buttons refused, every field and handler bound, every
// component made awake in tree order.
void complete(LoadContext& ctx, const std::string& path, Node* root, bool wholeScene) {
    for (Node* n : ctx.builtLater) n->show();
    if (wholeScene)
        if (const Node* open = firstIn(root, ctx.openButtons))
            throw TemplateError(path + ".json: node '" + open->path() + "': the button from " +
                                ctx.openButtons.at(open) +
                                " has no handler; the template that includes it must set one");
    // Gathered over all binds before the first one runs: a part may leave open a reference that
    // its includer sets in a later object, and the part's own pass must already know that.
    std::map<Component*, std::set<std::string>> given;
    for (auto& pb : ctx.binds)
        for (auto& [k, v] : pb.fields.items()) given[pb.comp].insert(k);
    // Runs in queue order, each pass touching only the fields its object names. If a part sets a =
    // 1 and b = 2 and its includer sets a = 5, the component ends with a = 5 and b = 2.
    for (auto& pb : ctx.binds) {
        BindReflector br(ctx, pb, given[pb.comp]);
        pb.comp->reflect(br);
        br.finish();
    }
    // Waking starts only when the last bind is done, so awake() can follow references anywhere in
    // the tree. A component further down is then bound but not yet awake.
    std::set<Component*> made(ctx.created.begin(), ctx.created.end());
    awakeInTreeOrder(root, made);
}

std::unique_ptr<Node> load(Resources& res, const std::string& path, Node* sceneRoot, bool wholeScene) {
    LoadContext ctx(res, sceneRoot);
    auto root = buildFile(ctx, path);
    complete(ctx, path, root.get(), wholeScene);
    return root;
}

}  // namespace

std::unique_ptr<Node> loadTemplate(Resources& res, const std::string& path, Node* sceneRoot) {
    return load(res, path, sceneRoot, false);
}

Node* loadScene(Resources& res, const std::string& path) {
    // Binding and awake() run before the tree is added to the engine's root, so a load that throws
    // never gets its tree into the scene.
    auto n = load(res, path, &engine().root(), true);
    return engine().root().addChild(std::move(n));
}

// Keeps the LoadContext alive between steps: the queued binds and the JSON that `later` points
// into are needed until finish().
struct StagedScene::Impl {
    Impl(Resources& res, std::string p) : ctx(res, &engine().root()), path(std::move(p)) {}
    LoadContext ctx;
    std::string path;
    Node* root = nullptr;
    bool whole = false;
};

StagedScene::StagedScene(Resources& res, const std::string& path) : impl_(std::make_unique<Impl>(res, path)) {
    impl_->ctx.staged = true;
    // Unlike in loadScene, the tree joins the engine's root before its fields are bound, and its
    // components go without awake() until finish().
    impl_->root = engine().root().addChild(buildFile(impl_->ctx, path));
    // The first frame draws what is built: its values are set now, and finish() sets every field
    // again, references and handlers with them.
    static const std::set<std::string> none;
    // The empty set is enough, as only ref() and refList() consult it and LookReflector replaces
    // both. Parts built by later steps get no values here; they stay hidden until finish() binds
    // them.
    for (auto& pb : impl_->ctx.binds) {
        LookReflector look(impl_->ctx, pb, none);
        pb.comp->reflect(look);
    }
}

StagedScene::~StagedScene() = default;

Node* StagedScene::root() const { return impl_->root; }

// Builds at most one part per call, so the caller can spread the work over frames. False means
// that no part is left or the scene is already finished.
bool StagedScene::step() { return !impl_->whole && buildLater(impl_->ctx); }

Node* StagedScene::finish() {
    // A second call returns the same root without binding or waking again.
    if (impl_->whole) return impl_->root;
    while (buildLater(impl_->ctx)) {
    }
    complete(impl_->ctx, impl_->path, impl_->root, true);
    impl_->whole = true;
    return impl_->root;
}

}  // namespace plat
