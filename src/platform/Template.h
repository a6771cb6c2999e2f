#pragma once
// Screen templates: JSON files (comments allowed) under assets/screens/ that describe a node tree,
// its widgets and components, the values of component fields and which handler each button calls.
// Format: see docs/templates.md. Every fault names the file and the node and throws TemplateError.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Node.h"

namespace plat {

class Resources;

struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the template `path` ("screens/UI_Main") as a detached node tree, binds every field and
// handler (references resolved inside the built tree, and, for "/"-rooted paths, in `sceneRoot`),
// then calls awake on every component in tree order.
std::unique_ptr<Node> loadTemplate(Resources& res, const std::string& path, Node* sceneRoot = nullptr);

// Builds the scene: loads `path` and puts it under the engine's root. Unlike a single template, the
// scene may not keep a button whose handler a part left to its includer.
Node* loadScene(Resources& res, const std::string& path);

// The scene built in steps, for a first frame made of only what it shows. The constructor puts the
// scene under the engine's root with, of the siblings of a child marked "first", only the marked
// ones: each other included one waits behind a hidden stand-in node in its place. Nothing is bound
// or awake yet, so the engine must run no frame until finish(). step() builds one part left for
// later (false once none is left); finish() builds what is left, binds every field and handler and
// wakes the components, as loadScene would have. A template fault throws from whichever call meets it.
class StagedScene {
public:
    StagedScene(Resources& res, const std::string& path);
    ~StagedScene();
    StagedScene(const StagedScene&) = delete;
    StagedScene& operator=(const StagedScene&) = delete;

    Node* root() const;
    bool step();
    Node* finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
