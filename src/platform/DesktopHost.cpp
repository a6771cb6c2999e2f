/*
 * Builds ad overlays as ordinary nodes under the engine's root and turns the way each one ends
 * into an outcome for the game. An interactive request opens a node carrying a HostOverlay, fills
 * it with widgets and leaves two ways out: the close button, through onClose, or the completion of
 * an unscaled tween. Both close the overlay; a rewarded video then queues a result string, an
 * interstitial queues none. The shared state is overlay_, cleared by the host's own close or by
 * the node's destruction. When a scripted host exists, requests go to it and no node is made.
 */
#include "platform/DesktopHost.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

namespace plat {

QUEN_REGISTER(HostOverlay);

void HostOverlay::reflect(Reflector& r) {
    r.handler("btnClose", [this](int) { btnClose(); });
}

void HostOverlay::onDestroy() {
    // Moved into a local so the closure outlives the call, whatever the call does to this
    // component.
    if (auto gone = std::move(onGone)) gone();
}

void HostOverlay::btnClose() {
    if (auto close = onClose) close();
}

namespace {

void log(const std::string& line) {
    if (auto& l = services().log) l(line);
}

// A picture of the kit; an overlay without its art still works, so a missing file draws nothing.
PictureAsset art(const std::string& path) {
    if (auto* res = services().resources) {
        try {
            return res->picture(path);
        } catch (const std::exception&) {
            return {};
        }
    }
    // rfind from position 0 can match only at the start, so this is a prefix test. Without a
    // resource service an emoji keeps its path and 128 by 128, and any other path gives an empty
    // asset.
    if (path.rfind("emoji:", 0) == 0) return {path, {128, 128}};
    return {};
}

Node* box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = makeChild(parent, name);
    n->pos = {pos.x, pos.y, 0};
    n->size = size;
    return n;
}

Picture* picture(Node* n, const std::string& path, Color tint = {}) {
    auto* p = n->add<Picture>();
    p->asset = art(path);
    p->color = tint;
    return p;
}

Label* label(Node* n, const std::string& text, int size, Color color, bool bold = false) {
    auto* l = n->add<Label>();
    l->setText(text);
    l->setFontSize(size);
    l->setColor(color);
    l->bold = bold;
    l->outline = {0, 0, 0, 0x80};
    return l;
}

// `parent` must lie inside the overlay's own tree, because onPress keeps `ov` as a raw pointer.
// handlerName is what reachableButtons matches.
Button* closeButton(Node* parent, HostOverlay* ov, Vec2 pos) {
    Node* n = box(parent, "btn_close", pos, {240, 88});
    picture(n, "ui/btn_blue");
    label(n, "关闭", 30, {255, 255, 255, 255}, true)->outline = {0, 0, 0, 0x60};
    auto* b = n->add<Button>();
    b->handlerName = "HostOverlay.btnClose";
    b->downFace = art("ui/btn_blue_down");
    b->onPress = [ov](int) { ov->btnClose(); };
    return b;
}

std::string secondsLeft(float total, float progress) {
    // Rounds up, so 2.5 s left reads 3. The small offset stops float error from adding a second:
    // 4.0000002 gives 4, not 5. Progress past 1 turns negative and is shown as 0.
    int n = int(std::ceil(total * (1 - progress) - 1e-4f));
    return std::to_string(n < 0 ? 0 : n);
}

constexpr Color kTitle{0xFF, 0xE8, 0xA3, 0xFF};
constexpr Color kBody{0xF4, 0xF1, 0xFF, 0xFF};
constexpr Color kSecondary{0xB9, 0xB4, 0xD6, 0xFF};
constexpr Color kNumber{0xFF, 0xE0, 0x8A, 0xFF};

}  // namespace

DesktopHost::DesktopHost(AdsMode mode) : mode_(mode) {
    if (mode_ != AdsMode::Interactive) scripted_ = std::make_unique<ScriptedHost>(mode_);
}

// The scene tree owns the overlay node, so it would otherwise stay on screen after its host is
// gone.
DesktopHost::~DesktopHost() { closeOverlay(); }

void DesktopHost::initGameSDK() {
    if (scripted_) return scripted_->initGameSDK();
    log("host: initGameSDK");
}

HostOverlay* DesktopHost::open(const std::string& name) {
    closeOverlay();
    auto root = std::make_unique<Node>(name);
    root->size = {720, 1280};
    // Covers the canvas and stops taps from reaching the game's buttons; isBlocked skips
    // ancestors, so the close button inside stays reachable.
    root->blocksInput = true;
    picture(root.get(), "ui/dim", {0x06, 0x05, 0x0E, 0xFF});
    auto* ov = root->add<HostOverlay>();
    ov->onGone = [this] { overlay_ = nullptr; };
    overlay_ = engine().root().addChild(std::move(root));
    return ov;
}

void DesktopHost::closeOverlay() {
    if (!overlay_) return;
    Node* n = overlay_;
    overlay_ = nullptr;
    // Detached before the destroy, so the old node's onDestroy can't clear overlay_ after a newer
    // overlay has taken its place.
    if (auto* ov = n->get<HostOverlay>()) ov->onGone = nullptr;
    n->destroy();
}

// The overlay is closed before the result is queued, and the sink runs later from drainPosted, not
// inside this call.
void DesktopHost::finishVideo(const char* result) {
    closeOverlay();
    engine().postHostResult(result);
}

void DesktopHost::showRewardVideoAD(int kind) {
    if (scripted_) return scripted_->showRewardVideoAD(kind);
    log("host: showRewardVideoAD " + std::to_string(kind));

    HostOverlay* ov = open("HostVideo");
    Node* root = ov->node();
    Node* tag = box(root, "tag", {-280, 584}, {104, 48});
    picture(tag, "ui/panel_light");
    label(box(tag, "txt_ad", {0, 0}, {104, 48}), "广告", 24, kSecondary);
    Node* pill = box(root, "pill", {226, 584}, {196, 56});
    picture(pill, "ui/panel_light");
    Label* countdown = label(box(pill, "txt_time", {0, 0}, {196, 56}),
                             "剩余 " + secondsLeft(kVideoSeconds, 0) + " 秒", 28, kNumber, true);
    Node* screen = box(root, "screen", {0, 190}, {620, 500});
    picture(screen, "ui/panel");
    picture(box(screen, "img_video", {0, 30}, {260, 260}), "emoji:🎬");
    label(box(screen, "txt_show", {0, -180}, {600, 44}), "职场穿搭大赏 · 精彩视频", 26, kBody);
    label(box(root, "txt_title", {0, -120}, {640, 60}), "视频广告播放中", 40, kTitle, true);
    label(box(root, "txt_hint", {0, -180}, {640, 44}), "完整观看即可领取奖励，提前关闭将没有奖励", 24, kSecondary);
    Node* bar = box(root, "bar", {0, -260}, {560, 28});
    picture(bar, "ui/bar_bg");
    Picture* fill = picture(box(bar, "fill", {0, 0}, {560, 28}), "ui/bar_fill");
    fill->fillAmount = 0;
    closeButton(root, ov, {0, -420});

    // Leaving early queues "hideLoadSkip"; only the tween's completion below queues
    // "videoSuccess".
    ov->onClose = [this] { finishVideo("hideLoadSkip"); };
    // The video runs on the unscaled clock: a paused game (time scale 0) still gets its answer.
    engine()
        .tweens()
        .value(root, 0, 1, kVideoSeconds,
               [countdown, fill](float p) {
                   // Halfway, p is 0.5: the label reads 3 and the bar is half full. The captured
                   // widgets live under `root`, the tween's target, so sweep kills the tween
                   // before it frees them.
                   countdown->setText("剩余 " + secondsLeft(kVideoSeconds, p) + " 秒");
                   fill->fillAmount = p;
               })
        ->ease(Ease::Linear)
        .unscaled()
        .onComplete([this] { finishVideo("videoSuccess"); });
}

void DesktopHost::ShowInterstitialAD() {
    if (scripted_) return scripted_->ShowInterstitialAD();
    log("host: ShowInterstitialAD");

    HostOverlay* ov = open("HostInterstitial");
    Node* root = ov->node();
    Node* panel = box(root, "panel", {0, 40}, {600, 640});
    picture(panel, "ui/panel");
    label(picture(box(panel, "header", {0, 290}, {600, 96}), "ui/header")->node(), "广告", 34, kTitle, true);
    picture(box(panel, "img_ad", {0, 90}, {220, 220}), "emoji:🪑");
    label(box(panel, "txt_ad", {0, -80}, {520, 100}), "人体工学办公椅\n久坐加班也不累，限时五折！", 28, kBody);
    Label* countdown = label(box(panel, "txt_time", {0, -170}, {520, 40}),
                             secondsLeft(kInterstitialSeconds, 0) + " 秒后自动关闭", 24, kSecondary);
    closeButton(panel, ov, {0, -250});

    // Closing by hand and running out of time end the same way, with nothing posted to the game.
    ov->onClose = [this] { closeOverlay(); };
    engine()
        .tweens()
        .value(root, 0, 1, kInterstitialSeconds,
               [countdown](float p) { countdown->setText(secondsLeft(kInterstitialSeconds, p) + " 秒后自动关闭"); })
        ->ease(Ease::Linear)
        .unscaled()
        .onComplete([this] { closeOverlay(); });
}

}  // namespace plat
