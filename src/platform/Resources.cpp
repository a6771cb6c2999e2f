#include "platform/Resources.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Template.h"

namespace plat {

namespace fs = std::filesystem;

Resources::Resources(fs::path assetRoot) : root_(std::move(assetRoot)) {}

bool Resources::exists(const std::string& rel) const { return fs::exists(root_ / rel); }

std::string Resources::readFile(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    if (!in) throw std::runtime_error("missing file: " + (root_ / rel).string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path Resources::pictureFile(const std::string& path) const {
    if (path.rfind("emoji:", 0) == 0) return {};
    for (const char* ext : {".svg", ".png"}) {
        fs::path p = root_ / "img" / (path + ext);
        if (fs::exists(p)) return p;
    }
    return {};
}

namespace {
// Natural size of an SVG from its width and height attributes.
Vec2 svgSize(const std::string& text) {
    static const std::regex w(R"(<svg[^>]*\swidth="([0-9.]+))"), h(R"(<svg[^>]*\sheight="([0-9.]+))");
    std::smatch m;
    Vec2 s{64, 64};
    if (std::regex_search(text, m, w)) s.x = std::stof(m[1]);
    if (std::regex_search(text, m, h)) s.y = std::stof(m[1]);
    return s;
}
// Natural size of a PNG from its header.
Vec2 pngSize(const std::string& b) {
    if (b.size() < 24) return {64, 64};
    auto be = [&](size_t i) {
        return (uint32_t(uint8_t(b[i])) << 24) | (uint32_t(uint8_t(b[i + 1])) << 16) |
               (uint32_t(uint8_t(b[i + 2])) << 8) | uint32_t(uint8_t(b[i + 3]));
    };
    return {float(be(16)), float(be(20))};
}
}  // namespace

PictureAsset Resources::picture(const std::string& path) {
    if (path.empty()) return {};
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    PictureAsset a;
    a.path = path;
    if (path.rfind("emoji:", 0) == 0) {
        a.natural = {128, 128};
    } else {
        fs::path f = pictureFile(path);
        if (f.empty()) throw std::runtime_error("missing picture: " + path + " (no img/" + path + ".svg or .png)");
        std::string bytes = readFile(fs::relative(f, root_).string());
        a.natural = f.extension() == ".svg" ? svgSize(bytes) : pngSize(bytes);
    }
    pictures_[path] = a;
    return a;
}

TextAsset Resources::text(const std::string& path) { return {path, readFile(path)}; }

Node* Resources::prefab(const std::string& templatePath) {
    auto it = prefabs_.find(templatePath);
    if (it != prefabs_.end()) return it->second.get();
    auto n = loadTemplate(*this, templatePath, &engine().root());
    n->setShown(true);
    Node* raw = n.get();
    prefabs_[templatePath] = std::move(n);
    return raw;
}

void Resources::clearPrefabs() { prefabs_.clear(); }

void Resources::requestText(const std::string& url, std::function<void(bool, std::string)> done) {
    std::string rel = url;
    if (rel.rfind("file://", 0) == 0) {
        rel = rel.substr(7);
        fs::path p(rel);
        if (p.is_absolute()) {
            std::error_code ec;
            rel = fs::relative(p, root_, ec).string();
            if (ec) rel = url.substr(7);
        }
    }
    bool ok = true;
    std::string body;
    // Only files inside the asset folder can be fetched.
    fs::path full = fs::weakly_canonical(root_ / rel);
    fs::path base = fs::weakly_canonical(root_);
    if (full.string().rfind(base.string(), 0) != 0) ok = false;
    else {
        try { body = readFile(rel); } catch (...) { ok = false; }
    }
    // Delivered on a later frame, like a real request.
    bool first = true;
    engine().atEndOfFrame([first, ok, body = std::move(body), done = std::move(done)]() mutable {
        if (first) { first = false; return false; }
        done(ok, std::move(body));
        return true;
    });
}

}  // namespace plat
