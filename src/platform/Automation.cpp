/*
 * Runs a text script against the live game, for driving and checking it without a player.
 * parseScript checks the form of every step before anything runs, and ScriptRunner relies on that
 * when it indexes words and converts numbers. step() executes commands until one needs frames to
 * pass, hands the caller that number, and continues from the same place on the next call. Commands
 * that name something on screen go through resolveRefFull, which walks from a node path or
 * component class through reflected fields. The first failure ends the run and leaves its message
 * and status in the runner.
 */
#include "platform/Automation.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/LocalDate.h"
#include "platform/headless/ScriptedHost.h"
#include "platform/Node.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

namespace plat {

// ---------------------------------------------------------------- parsing

namespace {

// Quotes and '#' are special only where a word starts: `a#b` is one word, while ` #b` begins a
// comment. A quoted "" gives an empty word, which is how a script can expect an empty text.
std::vector<std::string> splitWords(const std::string& line, int lineNo) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        if (c == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    // \n becomes a newline; any other escaped character stands for itself, so \"
                    // does not close the word.
                    w += e == 'n' ? '\n' : e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    w += d;
                }
            }
            if (!closed) throw std::invalid_argument("script line " + std::to_string(lineNo) + ": unclosed quote");
            out.push_back(w);
            continue;
        }
        size_t j = line.find_first_of(" \t\r", i);
        if (j == std::string::npos) j = line.size();
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be a number that fits an int: "12a", "+5" and "" are refused. Use v only
// when this returns true.
bool parseInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseNumber(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        // stod stops at the first character it cannot use, so "1.5x" gives used = 3 against a size
        // of 4 and is refused. Words that are no number, or are out of range, throw and end in the
        // catch.
        return used == s.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& text) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the script
        // as written.
        ++n;
        auto w = splitWords(line, n);
        if (w.empty()) continue;
        // Throws, so the checks below need no return after it, and one bad line refuses the whole
        // script.
        auto bad = [&](const std::string& m) {
            throw std::invalid_argument("script line " + std::to_string(n) + ": " + m);
        };
        const std::string& c = w[0];
        // Used only to test the form; the command keeps its words as text and run() converts them
        // again.
        double d;
        if (c == "press") {
            if (w.size() < 2 || w.size() > 3 || w[1].find('.') == std::string::npos)
                bad("usage: press Class.handler [ARG]");
            int a;
            if (w.size() == 3 && !parseInt(w[2], a)) bad("ARG must be a whole number");
        } else if (c == "tap") {
            if (w.size() != 2) bad("usage: tap REF");
        } else if (c == "scroll") {
            if (w.size() != 3 || !parseNumber(w[2], d)) bad("usage: scroll REF DY");
        } else if (c == "wait") {
            if (w.size() != 2 || !parseNumber(w[1], d) || d < 0) bad("usage: wait SECONDS");
        } else if (c == "ads") {
            if (w.size() != 2 || (w[1] != "success" && w[1] != "skip" && w[1] != "fail"))
                bad("usage: ads success|skip|fail");
        } else if (c == "expect") {
            // "pref" in this position always means the store, so it cannot serve as a REF here.
            // The empty branches below are accepted forms that need no further check.
            if (w.size() >= 2 && w[1] == "pref") {
                if (w.size() != 4) bad("usage: expect pref KEY VALUE");
            } else if (w.size() == 3 && (w[2] == "shown" || w[2] == "hidden")) {
            } else if (w.size() == 4 && w[2] == "text") {
            } else if (w.size() == 4 && w[2] == "fill") {
                if (!parseNumber(w[3], d)) bad("fill must be a number");
            } else {
                bad("usage: expect REF shown|hidden | expect REF text \"…\" | expect REF fill N | expect pref KEY VALUE");
            }
        } else if (c == "set") {
            if (w.size() != 4 || w[1] != "pref") bad("usage: set pref KEY VALUE");
        } else if (c == "print") {
            if (!((w.size() == 2 && w[1] != "pref") || (w.size() == 3 && w[1] == "pref")))
                bad("usage: print REF | print pref KEY");
        } else if (c == "date") {
            if (w.size() != 2 || !parseDate(w[1])) bad("usage: date YYYY-MM-DD (a real calendar date)");
        } else if (c == "where") {
            if (w.size() != 2) bad("usage: where REF");
        } else if (c == "dump" || c == "quit" || c == "restart") {
            if (w.size() != 1) bad("usage: " + c);
        } else if (c == "shot") {
            if (w.size() != 2) bad("usage: shot FILE.png");
        } else {
            bad("unknown command '" + c + "'");
        }
        out.push_back({n, std::move(w)});
    }
    return out;
}

// Keeps a text with line breaks on one line of output or of an error message, with newline and
// quote written as a quoted script word has them.
std::string escapeScriptText(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\n') o += "\\n";
        else if (c == '"') o += "\\\"";
        else o += c;
    }
    return o;
}

// ---------------------------------------------------------------- references

namespace {

// What one field of a component holds, found by name.
struct FieldValue {
    // Tells which member is filled: ref for Ref, list for RefList, text for the four scalar kinds.
    // None means that no field had the name.
    enum Kind { None, Ref, RefList, Int, Float, Bool, Text } kind = None;
    RefSlot ref;
    RefListSlot list;
    std::string text;
};

// Handed to a component's reflect(), it picks out the one field whose name matches and leaves the
// component's value as it is. What reflect() does not list cannot be reached from a script. A
// color that is reflected as a string, as in SkeletonAnim, reads as Text.
class FieldReader : public NullReflector {
public:
    explicit FieldReader(std::string n) : name(std::move(n)) {}
    void field(const char* n, int& v) override { if (name == n) { out.kind = FieldValue::Int; out.text = std::to_string(v); } }
    void field(const char* n, float& v) override { if (name == n) { out.kind = FieldValue::Float; out.text = formatFloat(v); } }
    void field(const char* n, bool& v) override { if (name == n) { out.kind = FieldValue::Bool; out.text = v ? "true" : "false"; } }
    void field(const char* n, std::string& v) override { if (name == n) { out.kind = FieldValue::Text; out.text = v; } }
    void ref(const char* n, RefSlot s) override { if (name == n) { out.kind = FieldValue::Ref; out.ref = std::move(s); } }
    void refList(const char* n, RefListSlot s) override { if (name == n) { out.kind = FieldValue::RefList; out.list = std::move(s); } }
    std::string name;
    FieldValue out;
};

// Visits a node before its children, so results come in scene order. A destroyed node, or a hidden
// one when shownOnly is set, cuts off its whole subtree. One node adds at most one component.
void collectByClass(Node* n, const std::string& cls, bool shownOnly, std::vector<Component*>& out) {
    if (n->destroyed()) return;
    if (shownOnly && !n->shownSelf()) return;
    if (auto* c = n->getByClass(cls)) out.push_back(c);
    for (auto& ch : n->children()) collectByClass(ch.get(), cls, shownOnly, out);
}

// Splits "name[3]" into ("name", 3); index -1 when there is none.
bool splitIndex(const std::string& s, std::string& name, int& index) {
    index = -1;
    auto b = s.find('[');
    if (b == std::string::npos) { name = s; return true; }
    // Nothing may follow the bracket: "items[3]x" is refused.
    if (s.back() != ']') return false;
    name = s.substr(0, b);
    // For "items[3]" b is 5 and the size 8, so one character, "3", is parsed. "items[]" and
    // "items[-1]" both fail here.
    return parseInt(s.substr(b + 1, s.size() - b - 2), index) && index >= 0;
}

// Where the walk through a REF stands. The node and component change together at each step, and a
// null comp means that no further field can be read.
struct Target {
    Node* node = nullptr;
    Component* comp = nullptr;  // set when the step named a component
    bool scalar = false;
    std::string scalarText;
};

}  // namespace

// Resolves a REF; `scalarOut` receives a scalar field's text when the REF ends on one.
static Node* resolveRefFull(Node* sceneRoot, const std::string& refText, std::string& err, std::string* scalarOut) {
    if (!sceneRoot) { err = "no scene"; return nullptr; }
    std::string ref = refText;
    if (!ref.empty() && ref[0] == '/') ref = ref.substr(1);
    // The head before the first '.', '[' or '/'.
    size_t headEnd = ref.find_first_of(".[/");
    std::string head = ref.substr(0, headEnd);
    // The head decides how the rest is read. A registered class name starts from a component,
    // anything else makes the whole text a node path, so a path whose first name is also a class
    // name is taken as the class.
    if (!ComponentRegistry::has(head)) {
        Node* n = sceneRoot->find(ref);
        if (!n || n->destroyed() || ref.empty()) { err = "no node '" + refText + "'"; return nullptr; }
        return n;
    }
    // Class or Class[i]
    std::string rest = headEnd == std::string::npos ? "" : ref.substr(headEnd);
    Target t;
    {
        int idx = -1;
        // Class[i] counts only shown instances, so the same index can mean another component once
        // something opens or closes.
        if (!rest.empty() && rest[0] == '[') {
            auto close = rest.find(']');
            if (close == std::string::npos || !parseInt(rest.substr(1, close - 1), idx)) { err = "bad index in '" + refText + "'"; return nullptr; }
            rest = rest.substr(close + 1);
            std::vector<Component*> shown;
            collectByClass(sceneRoot, head, true, shown);
            std::vector<Component*> visible;
            for (auto* c : shown) if (c->node()->shownInTree()) visible.push_back(c);
            if (idx < 0 || idx >= int(visible.size())) {
                err = head + "[" + std::to_string(idx) + "]: only " + std::to_string(visible.size()) + " shown instances";
                return nullptr;
            }
            t.comp = visible[idx];
        } else {
            // Without an index the first instance in scene order is taken even if hidden;
            // otherwise `expect Class hidden` could not find its target.
            std::vector<Component*> all;
            collectByClass(sceneRoot, head, false, all);
            if (all.empty()) { err = "no node carries " + head; return nullptr; }
            t.comp = all[0];
        }
        t.node = t.comp->node();
    }
    // .field[i] steps, then an optional /path.
    while (!rest.empty()) {
        // A slash ends the walk: all that remains is a node path below the current node, and no
        // field can follow it.
        if (rest[0] == '/') {
            Node* n = t.node->find(rest.substr(1));
            if (!n || n->destroyed()) { err = "no node '" + rest.substr(1) + "' below '" + t.node->path() + "'"; return nullptr; }
            return n;
        }
        if (rest[0] != '.') { err = "cannot read '" + rest + "' in '" + refText + "'"; return nullptr; }
        // The search starts after the leading dot. ".items[2]/Icon" gives the step "items[2]" and
        // leaves "/Icon" for the next round.
        size_t end = rest.find_first_of("./", 1);
        std::string step = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        rest = end == std::string::npos ? "" : rest.substr(end);
        std::string fname;
        int idx;
        if (!splitIndex(step, fname, idx)) { err = "bad index in '" + step + "'"; return nullptr; }
        if (!t.comp) { err = "'" + t.node->path() + "' is a node; it has no field '" + fname + "'"; return nullptr; }
        FieldReader fr(fname);
        t.comp->reflect(fr);
        auto& v = fr.out;
        if (v.kind == FieldValue::None) { err = std::string(t.comp->className()) + " has no field '" + fname + "'"; return nullptr; }
        if (v.kind == FieldValue::Ref) {
            if (idx >= 0) { err = "'" + fname + "' is not a list"; return nullptr; }
            // Either part may come back null. A null node is reported after the branches; a null
            // component matters only if another field step follows.
            t.node = v.ref.node();
            t.comp = v.ref.component();
        } else if (v.kind == FieldValue::RefList) {
            if (idx < 0) { err = "'" + fname + "' is a list; give an index"; return nullptr; }
            // The range is checked before the list is asked for the entry.
            if (size_t(idx) >= v.list.size()) { err = fname + "[" + std::to_string(idx) + "]: the list has " + std::to_string(v.list.size()); return nullptr; }
            t.node = v.list.node(idx);
            t.comp = v.list.component(idx);
        } else {
            // A scalar has to be the last step, and the caller must have asked for one. The node
            // returned is then the one that holds the field.
            if (!rest.empty() || !scalarOut) { err = "'" + fname + "' is a value, not a node"; return nullptr; }
            *scalarOut = v.text;
            return t.node;
        }
        if (!t.node) { err = "'" + fname + "' is not set"; return nullptr; }
    }
    return t.node;
}

// Passing no scalar output makes a REF that ends on a plain value an error, which suits commands
// that need a node to act on.
Node* resolveRef(Node* sceneRoot, const std::string& ref, std::string& err) {
    return resolveRefFull(sceneRoot, ref, err, nullptr);
}

// ---------------------------------------------------------------- running

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> script, Hooks hooks, std::ostream& out)
    : script_(std::move(script)), hooks_(std::move(hooks)), out_(out) {}

// Returns how many frames the caller must run before calling again, or 0 when the script is over.
// Commands that ask for no frames run back to back within one call.
int ScriptRunner::step() {
    while (!finished_) {
        // Checked before the end of the script, so a `wait` on the last line still gets its
        // frames.
        if (pendingFrames_ > 0) {
            int f = pendingFrames_;
            pendingFrames_ = 0;
            return f;
        }
        if (pc_ >= script_.size()) { finished_ = true; break; }
        const auto& c = script_[pc_++];
        // A quit request is looked at after each command and ends the script at once, dropping
        // frames that command asked for.
        if (!run(c) || (hooks_.quitRequested && hooks_.quitRequested())) finished_ = true;
    }
    return 0;
}

// Returns false so that run() can report and stop in one statement.
bool ScriptRunner::failAt(const ScriptCommand& c, const std::string& msg) {
    status_ = 1;
    error_ = "script line " + std::to_string(c.line) + ": " + msg;
    return false;
}

// Looks in the store first, then asks the prefDefault hook, if there is one. `found` turns false
// only when neither has a value.
std::string ScriptRunner::prefText(const std::string& key, bool& found) {
    found = true;
    auto& d = hooks_.prefs->data();
    auto it = d.find(key);
    if (it != d.end()) {
        // A string comes back bare, since dump() would wrap it in JSON quotes and `expect pref`
        // would not match.
        if (it->is_string()) return it->get<std::string>();
        return it->dump();
    }
    if (hooks_.prefDefault)
        if (auto v = hooks_.prefDefault(key)) return *v;
    found = false;
    return "";
}

// Returns true to go on to the next command and false to end the script.
bool ScriptRunner::run(const ScriptCommand& c) {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    // Taken from the hooks for each command, so a root replaced there by a restart is the one the
    // next command searches.
    Node* scene = hooks_.sceneRoot;
    // Ends the script like a failure does, but leaves status and error untouched.
    if (cmd == "quit") return false;
    if (cmd == "wait") {
        double s = std::stod(w[1]);
        // Seconds become frames at 60 a second, rounded to the nearest: 0.5 gives 30, 0.01 gives
        // 1, and 0.005 gives 0, which waits for nothing.
        pendingFrames_ = int(std::lround(s * 60.0));
        return true;
    }
    if (cmd == "press") {
        std::optional<int> arg;
        if (w.size() == 3) arg = std::stoi(w[2]);
        int scrolledOut = 0;
        // Exactly one button must match. Several are an error rather than a choice, because the
        // script would otherwise depend on scene order. The scrolled-out count only helps to
        // explain an empty result.
        auto bs = engine().reachableButtons(w[1], arg, &scrolledOut);
        if (bs.empty())
            return failAt(c, "expected a shown, pressable, unblocked button bound to " + w[1] +
                                 (arg ? " " + std::to_string(*arg) : "") + "; found none" +
                                 (scrolledOut ? " (" + std::to_string(scrolledOut) + " scrolled out of view)" : ""));
        if (bs.size() > 1)
            return failAt(c, "expected one button bound to " + w[1] + (arg ? " " + std::to_string(*arg) : "") +
                                 "; found " + std::to_string(bs.size()) + (arg ? "" : " (give the argument)"));
        bs[0]->press();
        return true;
    }
    if (cmd == "tap") {
        std::string err;
        Node* n = resolveRef(scene, w[1], err);
        if (!n) return failAt(c, err);
        // The button must sit on the very node the REF resolves to. Each obstacle is then tested
        // separately, so the message names the one that stopped the tap.
        auto* b = n->get<Button>();
        if (!b) return failAt(c, "'" + w[1] + "' is not a button");
        if (!n->shownInTree()) return failAt(c, "'" + w[1] + "' is hidden");
        if (!b->pressable) return failAt(c, "'" + w[1] + "' is not pressable");
        if (engine().isScrolledOut(b)) return failAt(c, "'" + w[1] + "' is scrolled out of view");
        if (engine().isBlocked(b)) return failAt(c, "'" + w[1] + "' is blocked by a dialog above it");
        b->press();
        return true;
    }
    if (cmd == "scroll") {
        std::string err;
        Node* n = resolveRef(scene, w[1], err);
        if (!n) return failAt(c, err);
        auto* sv = n->get<ScrollView>();
        if (!sv) return failAt(c, "'" + w[1] + "' carries no ScrollView");
        if (!n->shownInTree()) return failAt(c, "'" + w[1] + "' is hidden");
        if (!sv->vertical) return failAt(c, "'" + w[1] + "' does not scroll vertically");
        // DY is in canvas units; the view's position is in its own, scaled, units.
        float scale = std::fabs(n->worldScale().y);
        // At a world scale of 0.5, a DY of 100 scrolls the view by 200 of its own units. A scale
        // near zero counts as 1 to avoid a huge or infinite step.
        sv->scrollBy(0, std::stof(w[2]) / (scale > 1e-6f ? scale : 1.0f));
        return true;
    }
    if (cmd == "ads") {
        if (!hooks_.host) return failAt(c, "ads needs --ads manual (the host answers by itself otherwise)");
        // Translates the script's word into the result name the host expects. The parser admits
        // three words, so the last case is "fail".
        std::string r = w[1] == "success" ? "videoSuccess" : w[1] == "skip" ? "hideLoadSkip" : "hideLoad";
        if (!hooks_.host->deliver(r)) return failAt(c, "expected a pending rewarded video; found none");
        // Work that has been posted runs now, so the next command sees its effects without a
        // `wait`.
        engine().drainPosted();
        return true;
    }
    if (cmd == "expect" && w[1] == "pref") {
        bool found;
        std::string v = prefText(w[2], found);
        if (!found) return failAt(c, "expected pref " + w[2] + " = " + w[3] + "; the key is not stored");
        // Compared as text: a stored 5 matches "5" but not "05".
        if (v != w[3]) return failAt(c, "expected pref " + w[2] + " = " + w[3] + "; found " + v);
        return true;
    }
    if (cmd == "expect") {
        std::string err, scalar;
        Node* n = resolveRefFull(scene, w[1], err, &scalar);
        // A REF that resolves to nothing fails even `expect REF hidden`; hidden means present but
        // not shown.
        if (!n) return failAt(c, err);
        const std::string& what = w[2];
        if (what == "shown" || what == "hidden") {
            bool shown = n->shownInTree();
            if (shown != (what == "shown"))
                return failAt(c, "expected " + w[1] + " " + what + "; found " + (shown ? "shown" : "hidden"));
            return true;
        }
        if (what == "text") {
            auto* l = n->get<Label>();
            if (!l) return failAt(c, "'" + w[1] + "' carries no label");
            if (l->text() != w[3])
                return failAt(c, "expected " + w[1] + " text \"" + escapeScriptText(w[3]) + "\"; found \"" +
                                     escapeScriptText(l->text()) + "\"");
            return true;
        }
        // Only `fill` is left here, because parseScript refuses other words in this place.
        auto* p = n->get<Picture>();
        if (!p) return failAt(c, "'" + w[1] + "' carries no picture");
        double want = std::stod(w[3]);
        // The tolerance lets a short decimal stand for a fraction: 0.333 matches a fill of one
        // third.
        if (std::fabs(p->fillAmount - want) > 0.001)
            return failAt(c, "expected " + w[1] + " fill " + w[3] + "; found " + formatFloat(p->fillAmount));
        return true;
    }
    if (cmd == "set") {
        int iv;
        // Any whole number is stored as an int, even when quoted in the script, since the quotes
        // are gone by now.
        if (parseInt(w[3], iv)) hooks_.prefs->setInt(w[2], iv);
        else hooks_.prefs->setString(w[2], w[3]);
        hooks_.prefs->save();
        return true;
    }
    if (cmd == "print") {
        if (w[1] == "pref") {
            bool found;
            std::string v = prefText(w[2], found);
            // A key without a value prints an empty line and does not fail, unlike `expect pref`.
            out_ << escapeScriptText(found ? v : "") << "\n";
            return true;
        }
        std::string err, scalar;
        Node* n = resolveRefFull(scene, w[1], err, &scalar);
        if (!n) return failAt(c, err);
        // The most specific answer wins: the field's value, then the node's label, then its
        // picture's fill, then whether it is shown.
        if (!scalar.empty()) out_ << escapeScriptText(scalar) << "\n";
        else if (auto* l = n->get<Label>()) out_ << escapeScriptText(l->text()) << "\n";
        else if (auto* p = n->get<Picture>()) out_ << formatFloat(p->fillAmount) << "\n";
        else out_ << (n->shownInTree() ? "shown" : "hidden") << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "where") {
        std::string err;
        Node* n = resolveRef(scene, w[1], err);
        if (!n) return failAt(c, err);
        const Node::WorldRect r = n->worldRect();
        // Prints the centre, then width and height: corners (10, 20) and (110, 60) give centre 60,
        // 40 and size 100 by 40.
        out_ << formatFloat((r.x0 + r.x1) / 2) << ' ' << formatFloat((r.y0 + r.y1) / 2) << ' '
             << formatFloat(r.x1 - r.x0) << ' ' << formatFloat(r.y1 - r.y0) << "\n";
        out_.flush();
        return true;
    }
    if (cmd == "dump") {
        out_ << hooks_.prefs->dumpJson() << "\n";
        out_.flush();
        return true;
    }
    // parseScript kept this word only because parseDate accepted it, which is what allows the
    // dereference below.
    if (cmd == "date") {
        // Read by the game where it asks for today: the next start (`restart`) sees the new day.
        engine().services.today = *parseDate(w[1]);
        return true;
    }
    if (cmd == "restart") {
        if (!hooks_.restart) return failAt(c, "restart is not available in this run");
        std::string err;
        if (!hooks_.restart(hooks_, err)) return failAt(c, "restart failed: " + err);
        // The new start's first frame runs before the next command, as at the program's start.
        pendingFrames_ = 1;
        return true;
    }
    if (cmd == "shot") {
        // Hooks such as this one and restart are optional; using one that is not set fails the
        // script instead of skipping the step.
        if (!hooks_.shot) return failAt(c, "shot is not available in this build");
        std::string err;
        if (!hooks_.shot(w[1], err)) return failAt(c, "shot " + w[1] + " failed: " + err);
        return true;
    }
    // Reached only by a command that parseScript accepts but no branch above handles, so a new
    // command has to be added in both places.
    return failAt(c, "unknown command '" + cmd + "'");
}

}  // namespace plat
