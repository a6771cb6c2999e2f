#pragma once
// Assets by path. Pictures: "ui/panel" is assets/img/ui/panel.svg (or .png); "emoji:💼" is a colour
// emoji drawn from the emoji font. Templates: "screens/UI_Main" is assets/screens/UI_Main.json.
// Text assets are files under the asset folder, read whole at load.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Types.h"

namespace plat {

class Node;

struct PictureAsset {
    std::string path;        // empty: no picture
    Vec2 natural{0, 0};      // natural size in canvas units
    bool empty() const { return path.empty(); }
    bool operator==(const PictureAsset& o) const { return path == o.path; }
};

struct TextAsset {
    std::string path;
    std::string text;
};

class Resources {
public:
    explicit Resources(std::filesystem::path assetRoot);
    const std::filesystem::path& root() const { return root_; }

    // Throws std::runtime_error naming the picture when it does not exist.
    PictureAsset picture(const std::string& path);
    // The file a picture path resolves to (empty for emoji).
    std::filesystem::path pictureFile(const std::string& path) const;
    TextAsset text(const std::string& path);
    bool exists(const std::string& relPath) const;
    std::string readFile(const std::string& relPath) const;  // throws naming the file

    // Prefabs: a template loaded once into a detached node, cloned by the game.
    Node* prefab(const std::string& templatePath);
    void clearPrefabs();

    // Templates kept as read: a program that builds the same scene again and again from files that
    // do not change (the balance simulator starts the game anew every simulated day) reads and
    // parses each template once. Off by default, as the game and the tests read a template's file
    // at every load; switching it off forgets what was kept.
    void setKeepTemplates(bool on);
    // The template kept for `templatePath` ("screens/UI_Main"), or null (none kept, or not keeping).
    std::shared_ptr<const nlohmann::json> keptTemplate(const std::string& templatePath) const;
    // Keeps a template just read, when keeping.
    void keepTemplate(const std::string& templatePath, std::shared_ptr<const nlohmann::json> parsed);

    // --- text requests by local URL
    // A request answers on a later frame, like a real web request: `done(ok, text)` runs then, once,
    // unless it was cancelled or its `owner` is gone (destroyed, or freed) by then, so a callback may
    // capture the owner's components. A null owner is never gone. `ok` is false, with empty text,
    // for a file that cannot be read or lies outside the asset folder. A `done` may ask for the next
    // file (a chain of reads, one after another).
    using RequestId = uint64_t;  // 0 is never a request
    RequestId requestText(const std::string& url, Node* owner,
                          std::function<void(bool ok, std::string text)> done);
    // Drops an unanswered request; false when it was answered, dropped or never made.
    bool cancelRequest(RequestId id);
    // The file a URL names, when it lies inside the asset folder, else empty. "file://" followed by
    // an absolute path or by a path relative to the asset folder, or a bare asset path; ".." and
    // symbolic links are resolved before the check, which compares whole path components.
    std::filesystem::path localFile(const std::string& url) const;

private:
    struct TextRequest;
    std::filesystem::path root_;
    std::map<std::string, PictureAsset> pictures_;
    std::map<std::string, std::unique_ptr<Node>> prefabs_;
    bool keepTemplates_ = false;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> templates_;
    std::map<RequestId, std::weak_ptr<TextRequest>> requests_;  // held by the engine until answered
    RequestId nextRequest_ = 1;
};

}  // namespace plat
