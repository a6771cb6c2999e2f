#pragma once
// Assets by path. Pictures: "ui/panel" is assets/img/ui/panel.svg (or .png); "emoji:💼" is a colour
// emoji drawn from the emoji font. Templates: "screens/UI_Main" is assets/screens/UI_Main.json.
// Text assets are files under the asset folder, read whole at load.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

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

    // A local-URL text request ("file://..." or an asset path) that completes on a later frame,
    // like a real web request: `done(ok, text)`.
    void requestText(const std::string& url, std::function<void(bool, std::string)> done);

private:
    std::filesystem::path root_;
    std::map<std::string, PictureAsset> pictures_;
    std::map<std::string, std::unique_ptr<Node>> prefabs_;
};

}  // namespace plat
