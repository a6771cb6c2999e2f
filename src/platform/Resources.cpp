#include "platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Node.h"
#include "platform/Template.h"

namespace plat {

namespace fs = std::filesystem;

Resources::Resources(fs::path assetRoot) : root_(std::move(assetRoot)) {}

bool Resources::exists(const std::string& rel) const { return fs::exists(root_ / rel); }

std::string Resources::readFile(const std::string& rel) const {
    const fs::path file = root_ / rel;
    FileRead r = readWholeFile(file);
    if (r.result == FileRead::Result::Missing) throw std::runtime_error("missing file: " + file.string());
    if (!r.ok()) throw std::runtime_error("cannot read " + file.string() + ": " + r.problem());
    return std::move(r.text);
}

fs::path Resources::pictureFile(const std::string& path) const {
    if (path.rfind("emoji:", 0) == 0) return {};
    // The order is the precedence: when both files exist, the .svg wins.
    for (const char* ext : {".svg", ".png"}) {
        fs::path p = root_ / "img" / (path + ext);
        if (fs::exists(p)) return p;
    }
    return {};
}

namespace {
// The number an attribute `name="…"` of the first <svg ...> tag that has it starts with (digits and
// dots), or nullopt. A plain scan: loading the templates asks this of every picture they name, and a
// regular expression over each file cost the browser's start about a tenth of a second.
std::optional<float> svgAttribute(const std::string& text, std::string_view name) {
    for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 4)) {
        const size_t end = std::min(text.find('>', at), text.size());
        std::optional<float> found;
        // The attribute's name starts after white space, so `stroke-width` is not `width`.
        for (size_t i = at + 4; i + name.size() + 2 <= end; ++i) {
            if (!std::isspace(static_cast<unsigned char>(text[i])) || text.compare(i + 1, name.size(), name) != 0 ||
                text.compare(i + 1 + name.size(), 2, "=\"") != 0)
                continue;
            const size_t from = i + 1 + name.size() + 2;
            size_t to = from;
            while (to < end && (std::isdigit(static_cast<unsigned char>(text[to])) || text[to] == '.')) ++to;
            if (to > from) found = std::strtof(text.substr(from, to - from).c_str(), nullptr);
        }
        if (found) return found;  // the last one in the tag, should a tag give it twice
    }
    return std::nullopt;
}
// Natural size of an SVG from its width and height attributes (64 where one is missing).
Vec2 svgSize(const std::string& text) {
    return {svgAttribute(text, "width").value_or(64.0f), svgAttribute(text, "height").value_or(64.0f)};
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
        // The first of the two files there is, read straight away: the templates ask this of every
        // picture they name, and each extra look at the file system is a call out of the module in
        // the browser.
        bool found = false;
        for (const char* ext : {".svg", ".png"}) {
            const fs::path file = root_ / "img" / (path + ext);
            FileRead r = readWholeFile(file);
            if (r.result == FileRead::Result::Missing) continue;
            if (!r.ok()) throw std::runtime_error("cannot read " + file.string() + ": " + r.problem());
            a.natural = std::string_view(ext) == ".svg" ? svgSize(r.text) : pngSize(r.text);
            found = true;
            break;
        }
        if (!found) throw std::runtime_error("missing picture: " + path + " (no img/" + path + ".svg or .png)");
    }
    pictures_[path] = a;
    return a;
}

TextAsset Resources::text(const std::string& path) { return {path, readFile(path)}; }

// The map owns the node; the returned pointer holds until clearPrefabs(). A load that throws
// caches nothing.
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

void Resources::setKeepTemplates(bool on) {
    keepTemplates_ = on;
    if (!on) templates_.clear();
}

std::shared_ptr<const nlohmann::json> Resources::keptTemplate(const std::string& templatePath) const {
    auto it = templates_.find(templatePath);
    return it != templates_.end() ? it->second : nullptr;
}

void Resources::keepTemplate(const std::string& templatePath, std::shared_ptr<const nlohmann::json> parsed) {
    if (keepTemplates_) templates_[templatePath] = std::move(parsed);
}

struct Resources::TextRequest {
    // Tells a request made without an owner from one whose owner has gone; the first is answered
    // without asking the watch.
    bool owned = false;
    NodeWatch owner;
    bool settled = false;  // answered or cancelled
    bool ok = false;
    std::string text;
    std::function<void(bool, std::string)> done;
};

namespace {
// The non-empty names of a path, so "/a/b/" and "/a/b" compare alike.
std::vector<fs::path> components(const fs::path& p) {
    std::vector<fs::path> out;
    for (const auto& part : p)
        if (!part.empty()) out.push_back(part);
    return out;
}

bool readWhole(const fs::path& file, std::string& out) {
    FileRead r = readWholeFile(file);
    if (!r.ok()) return false;
    out = std::move(r.text);
    return true;
}
}  // namespace

fs::path Resources::localFile(const std::string& url) const {
    std::string rest = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    if (rest.empty()) return {};
    fs::path p(rest);
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) return {};
    // Resolves ".." and links even where the tail of the path does not exist. With the base
    // /g/assets, "../x.txt" becomes /g/x.txt: three components against three, so it is refused
    // below.
    fs::path full = fs::weakly_canonical(p.is_absolute() ? p : base / p, ec);
    if (ec) return {};
    auto b = components(base), f = components(full);
    // Strictly below the folder: the folder itself is no file, and "assets-evil" is not "assets".
    if (f.size() <= b.size() || !std::equal(b.begin(), b.end(), f.begin())) return {};
    return full;
}

Resources::RequestId Resources::requestText(const std::string& url, Node* owner,
                                            std::function<void(bool, std::string)> done) {
    auto req = std::make_shared<TextRequest>();
    req->owned = owner != nullptr;
    req->owner = NodeWatch(owner);
    req->done = std::move(done);
    if (fs::path file = localFile(url); !file.empty()) req->ok = readWhole(file, req->text);
    if (!req->ok) req->text.clear();

    // Answered requests leave expired entries behind; sweeping them here keeps the map from
    // growing with the number of requests made.
    std::erase_if(requests_, [](const auto& kv) { return kv.second.expired(); });
    RequestId id = nextRequest_++;
    requests_[id] = req;
    // Answered at the end of the frame after the one it was asked in.
    engine().atEndOfFrame([req, first = true]() mutable {
        if (first) {
            first = false;
            return false;
        }
        if (req->settled) return true;
        req->settled = true;
        // Marked settled and moved out before the call, so a callback that cancels its own id gets
        // false, and its captures are freed even when the owner is gone.
        auto done = std::move(req->done);
        if (req->owned && !req->owner.alive()) return true;
        if (done) done(req->ok, std::move(req->text));
        return true;
    });
    return id;
}

bool Resources::cancelRequest(RequestId id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return false;
    auto req = it->second.lock();
    requests_.erase(it);
    if (!req || req->settled) return false;
    req->settled = true;
    req->done = nullptr;  // lets go of what the callback captured now
    return true;
}

}  // namespace plat
