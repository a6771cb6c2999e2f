/*
 * Describes the widgets' fields to a Reflector and turns a button press into a call. The same
 * reflect methods carry values in and out, and also serve to look up handlers by name. A press
 * without its own callback goes from press to resolveHandler, which picks a component by class,
 * then to findHandler, which runs that component's reflect to collect the function.
 */
#include "platform/Widgets.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Sound.h"

namespace plat {

QUEN_REGISTER(Label);
QUEN_REGISTER(Picture);
QUEN_REGISTER(Button);
QUEN_REGISTER(OpacityGroup);

void Label::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    ++version_;
}

// Values pass through local copies and the setters, so the version rises only if text, size or
// colour really changed. A colour that fails to parse leaves the old one; an unknown alignment
// becomes center.
void Label::reflect(Reflector& r) {
    if (!r.wantsValues()) return;
    std::string t = text_;
    r.field("text", t);
    setText(t);
    int fs = fontSize_;
    r.field("size", fs);
    setFontSize(fs);
    std::string col = formatColor(color_);
    r.field("color", col);
    if (auto c = parseColor(col)) setColor(*c);
    std::string a = align == Align::Left ? "left" : align == Align::Right ? "right" : "center";
    r.field("align", a);
    align = a == "left" ? Align::Left : a == "right" ? Align::Right : Align::Center;
    r.field("wrap", wrap);
    r.field("bold", bold);
    std::string ol = formatColor(outline);
    r.field("outline", ol);
    if (auto c = parseColor(ol)) outline = *c;
}

void Picture::reflect(Reflector& r) {
    if (!r.wantsValues()) return;
    r.field("src", asset);
    std::string col = formatColor(color);
    r.field("color", col);
    if (auto c = parseColor(col)) color = *c;
    r.field("fill", fillAmount);
}

void Picture::setNativeSize() {
    if (node() && !asset.empty()) node()->size = asset.natural;
}

void Button::reflect(Reflector& r) {
    r.field("handler", handlerName);
    r.field("arg", arg);
    r.field("pressable", pressable);
    r.field("down", downFace);
    r.field("sound", sound);
}

namespace {

// Finds a handler by name on one component.
class HandlerFinder : public NullReflector {
public:
    explicit HandlerFinder(const std::string& n) : name(n) {}
    void handler(const char* n, std::function<void(int)> fn) override {
        if (name == n) found = std::move(fn);
    }
    std::string name;
    std::function<void(int)> found;
};

// Depth first, a node before its children; a destroyed node hides its whole subtree.
Component* findComponentInTree(Node* n, const std::string& cls) {
    if (n->destroyed()) return nullptr;
    if (auto* c = n->getByClass(cls)) return c;
    for (auto& ch : n->children())
        if (auto* c = findComponentInTree(ch.get(), cls)) return c;
    return nullptr;
}

}  // namespace

std::function<void(int)> resolveHandler(Node* from, const std::string& handlerName) {
    // Splits at the first dot: "Shop.buy" gives class "Shop" and method "buy". A name without a
    // dot resolves to null.
    auto dot = handlerName.find('.');
    if (dot == std::string::npos) return nullptr;
    std::string cls = handlerName.substr(0, dot), method = handlerName.substr(dot + 1);
    Component* target = nullptr;
    // The nearest carrier of the class wins, even if it lacks the method; the search doesn't go on
    // to another.
    for (Node* n = from; n && !target; n = n->parent()) target = n->getByClass(cls);
    if (!target) target = findComponentInTree(from->root(), cls);
    if (!target) return nullptr;
    return findHandler(*target, method);
}

std::function<void(int)> findHandler(Component& c, const std::string& method) {
    HandlerFinder f(method);
    c.reflect(f);
    return f.found;
}

void Button::press() {
    if (!pressable || !node()) return;
    auto& sv = services();
    // Sounds before the handler runs, and even when no handler is found.
    if (!sound.empty() && sv.audio && sv.uiSoundEnabled && sv.uiSoundEnabled())
        sv.audio->play(sound, false, 0.7f);
    if (onPress) {
        onPress(arg);
        return;
    }
    if (auto fn = resolveHandler(node(), handlerName)) fn(arg);
}

void OpacityGroup::reflect(Reflector& r) { r.field("alpha", alpha); }

// Nodes without a group count as 1: alpha 0.5 under a parent's 0.5 gives 0.25.
float effectiveOpacity(const Node* n) {
    float a = 1;
    for (; n; n = n->parent())
        if (auto* g = n->get<OpacityGroup>()) a *= g->alpha;
    return a;
}

}  // namespace plat
