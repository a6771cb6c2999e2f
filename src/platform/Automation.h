#pragma once
// Scripts drive the real game: one command a line, run between frames. This interface is stable:
// tests outside the unit suite rely on it, so it only ever grows.
//
//   press Class.handler [ARG]   tap REF   scroll REF DY   wait SECONDS   ads success|skip|fail
//   expect REF shown|hidden     expect REF text "…"      expect REF fill N
//   expect pref KEY VALUE       set pref KEY VALUE
//   print REF | print pref KEY | dump      shot FILE.png      quit
//   date YYYY-MM-DD             restart
//
// REF: `Class`, `Class[i]` (the i-th shown instance in tree order), `Class.field`, `Class.field[i]`,
// `Class.field[i].field`, any of these followed by `/child/path`, or a `/`-separated path of node
// names from the scene root.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plat {

class Engine;
class Node;
class PrefStore;
class ScriptedHost;

struct ScriptCommand {
    int line = 0;
    std::vector<std::string> words;  // quoted strings unescaped
};

// Parses a whole script; throws std::invalid_argument("script line N: …") on a bad line.
std::vector<ScriptCommand> parseScript(const std::string& text);

// Resolves a REF to a node (nullptr with `err` set when it does not resolve).
Node* resolveRef(Node* sceneRoot, const std::string& ref, std::string& err);

class ScriptRunner {
public:
    struct Hooks {
        PrefStore* prefs = nullptr;
        ScriptedHost* host = nullptr;  // for `ads`; null when the host is interactive
        std::function<bool(const std::string& file, std::string& err)> shot;
        // The default the game reads for a key that was never written (for expect/print pref).
        std::function<std::optional<std::string>(const std::string& key)> prefDefault;
        Node* sceneRoot = nullptr;
        // True once the game asked to quit: the run ends after the command that made it quit.
        std::function<bool()> quitRequested;
        // For `restart`: closes the game and starts it again on the same data folder, as a player
        // quitting and coming back (the store read again from disk, the scene rebuilt, the same
        // services). It points `prefs` and `sceneRoot` of the hooks it is given at the new ones; false
        // with `err` set when the game could not start again. Unset: `restart` is not available.
        std::function<bool(Hooks& hooks, std::string& err)> restart;
    };

    ScriptRunner(std::vector<ScriptCommand> script, Hooks hooks, std::ostream& out);

    // Runs commands until a `wait` needs frames or the script ends. Returns the frames to run before
    // the next call (0 when finished).
    int step();
    bool finished() const { return finished_; }
    // 0 every line held; 1 a line failed (message in `error()`).
    int status() const { return status_; }
    const std::string& error() const { return error_; }
    // What the script acts on; a restart of the game from outside the script updates it.
    Hooks& hooks() { return hooks_; }

private:
    bool run(const ScriptCommand& c);  // false: failed or quit
    bool failAt(const ScriptCommand& c, const std::string& msg);
    std::string prefText(const std::string& key, bool& found);

    std::vector<ScriptCommand> script_;
    Hooks hooks_;
    std::ostream& out_;
    size_t pc_ = 0;
    bool finished_ = false;
    int status_ = 0;
    std::string error_;
    int pendingFrames_ = 0;
};

// Text as scripts and `print` write it: a line break is \n and a quote \".
std::string escapeScriptText(const std::string& s);

}  // namespace plat
