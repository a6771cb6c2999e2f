#pragma once
// The host of the desktop builds. In interactive mode it plays the ads itself, as overlays on top of
// the whole scene: a rewarded video runs a countdown on the unscaled clock (closing it early counts as
// left before the end, reaching the end as watched), an interstitial shows briefly and can be closed
// at once. In every other mode it answers exactly like the scripted host and draws nothing.
// Results reach the game through the engine's queue, on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Host.h"
#include "platform/headless/ScriptedHost.h"

namespace plat {

class Node;
class Label;
class Picture;

// Carried by the root of an overlay. Its one handler is what the close button calls, so scripts can
// press it as "HostOverlay.btnClose".
class HostOverlay : public Component {
    QUEN_COMPONENT(HostOverlay)
public:
    void reflect(Reflector& r) override;
    void onDestroy() override;
    void btnClose();
    // A copy is not the host's overlay: it tells the host nothing.
    void onClone() override {
        onClose = nullptr;
        onGone = nullptr;
    }

    std::function<void()> onClose;
    std::function<void()> onGone;  // the node went away, by the host or with the whole scene
};

class DesktopHost : public HostActivity {
public:
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr float kInterstitialSeconds = 3.0f;

    explicit DesktopHost(AdsMode mode);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void initGameSDK() override;
    void showRewardVideoAD(int kind) override;
    void ShowInterstitialAD() override;

    AdsMode mode() const { return mode_; }
    // The host that answers in the non-interactive modes (the script command `ads` delivers through
    // it); null in interactive mode.
    ScriptedHost* scripted() { return scripted_.get(); }
    // The overlay on screen now, or null.
    Node* overlay() const { return overlay_; }

private:
    HostOverlay* open(const std::string& name);
    void closeOverlay();
    void finishVideo(const char* result);

    AdsMode mode_;
    std::unique_ptr<ScriptedHost> scripted_;
    Node* overlay_ = nullptr;
};

}  // namespace plat
