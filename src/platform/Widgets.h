#pragma once
// The widgets that the game draws with. They hold state only; a backend draws them.
#include <string>

#include "platform/Component.h"
#include "platform/Resources.h"
#include "platform/Types.h"

namespace plat {

enum class Align { Left, Center, Right };

// Text. `text` may carry rich-text tags <color=#RRGGBBAA>…</color>.
class Label : public Component {
    QUEN_COMPONENT(Label)
public:
    void reflect(Reflector& r) override;

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { if (s != fontSize_) { fontSize_ = s; ++version_; } }
    Color color() const { return color_; }
    void setColor(Color c) { if (!(c == color_)) { color_ = c; ++version_; } }
    Align align = Align::Center;
    bool wrap = false;
    bool bold = false;
    Color outline{0, 0, 0, 0};  // alpha 0: no outline
    // Bumped by every change the renderer caches a texture on.
    uint64_t version() const { return version_; }

private:
    std::string text_;
    int fontSize_ = 28;
    Color color_{255, 255, 255, 255};
    uint64_t version_ = 1;
    std::string alignName_ = "center";
};

// An image with a tint and a horizontal fill amount (0..1, drawn from the left).
class Picture : public Component {
    QUEN_COMPONENT(Picture)
public:
    void reflect(Reflector& r) override;
    PictureAsset asset;
    Color color{255, 255, 255, 255};
    float fillAmount = 1.0f;
    // Sets the node's size to the picture's natural size.
    void setNativeSize();
    void setAsset(const PictureAsset& a) { asset = a; }
};

// A tappable button. The handler takes the int argument set in the template.
class Button final : public Component {
    QUEN_COMPONENT(Button)
public:
    void reflect(Reflector& r) override;
    std::string handlerName;          // "Class.method", as in the template; used by automation
    int arg = 0;
    bool pressable = true;
    PictureAsset downFace;            // shown by the backend while held, when set
    // Set by code for a button made in code; when empty, a press calls `handlerName` as resolved from
    // this node at that moment, so a cloned button calls into its own copy. A clone drops `onPress`:
    // it was bound to the original.
    std::function<void(int)> onPress;
    std::string sound = "sound/click";
    void press();
    void onClone() override { onPress = nullptr; }
};

// Opacity of a node and its whole subtree (multiplied down the tree).
class OpacityGroup : public Component {
    QUEN_COMPONENT(OpacityGroup)
public:
    void reflect(Reflector& r) override;
    float alpha = 1.0f;
};

// The handler `method` declared by one component; null when it declares none of that name.
std::function<void(int)> findHandler(Component& c, const std::string& method);

// The handler "Class.method" as seen from `from`: on the nearest ancestor (or itself) carrying Class,
// else on the first node of the tree carrying it; null when there is none.
std::function<void(int)> resolveHandler(Node* from, const std::string& handlerName);

// The opacity a node is drawn with: the product of every opacity group from the root down.
float effectiveOpacity(const Node* n);

}  // namespace plat
