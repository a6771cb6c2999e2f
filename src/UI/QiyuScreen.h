#pragma once
// What the two recruit screens share: the opening (one head per recruit slot plus the locked slot a
// video buys, the work places, the count line), the draw panel and its flow, and the roster laid out
// on the heads. The screens differ only in which content, head template and places they own, and in
// what their template shows (UI_Qiyu.h, UI_Pet.h); both show the same roster and places.
//
// A draw is decided when it starts and stored at once as `chou_wait_index`, together with the cash
// and the count it took; the animation only reveals it. The intern joins the roster when the
// animation completes, or as soon as the draw is left any other way (the panel or the screen closed,
// the game started again after a kill), so nothing paid is ever lost.
//
// A long roster is built over frames: the opening makes the heads of its first rows (the view and
// as much again below it), and each following frame adds the next rows in slot order, so opening
// 1000 slots never holds a frame for all of them; the grid keeps room for the heads still to come,
// so the list scrolls to its real end at once.
#include <memory>
#include <string>
#include <vector>

#include "Manager/YaoManager.h"
#include "platform/Anim.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

namespace Quen {

class UI_YaoInfo;

class QiyuScreen : public plat::Component {
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    plat::SkeletonAnim* efx_chou = nullptr;  // its node is shown only while a draw plays
    plat::Label* txt_get = nullptr;          // "已获得 ( N / M )"
    plat::Node* chou_layer = nullptr;        // the draw panel
    plat::Node* yao_layer = nullptr;         // the result inside it
    plat::Node* btn_chou = nullptr;
    plat::Node* btn_video_chou = nullptr;
    UI_YaoInfo* ui_yao_info = nullptr;
    plat::Picture* img_yao_chou = nullptr;
    plat::Label* txt_yao_name = nullptr;
    plat::Label* txt_yao_info = nullptr;
    plat::Label* txt_chou_need = nullptr;
    plat::SoundChannel* sfx_chou = nullptr;    // a draw starts
    plat::SoundChannel* sfx_reveal = nullptr;  // the drawn intern is shown

    // ---- operations
    virtual void show() = 0;
    // Adds the next heads of a roster being built (see the file comment).
    void update(float dt) override;
    void btnClose();
    void showChou();
    void dealChouNeed();
    // 0 the paid draw, 1 the video draw; any other index does nothing.
    void btnChou(int index);
    void makeChou();
    void bntChou_ok();
    void btnChou_close();
    // The count line and the roster laid out on the shown heads of the content.
    void dealQiyu();
    virtual void dealPlace() = 0;
    // One more recruit slot: a new locked head numbered `index` + 1 at the end of the roster.
    void addLan(int index);
    // The detail panel of a roster intern (the recruit screen's).
    virtual void showDetail(const std::shared_ptr<YaoData>& y);

    // The stored draw joins the roster (kind, level 1) and is saved; none when no draw waits. A kind
    // the table cannot draw (an edited store) is drawn again rather than dropped.
    static std::shared_ptr<YaoData> takeWaitingChou();

protected:
    // Shows the screen on the roster's start: yao_lan_count + 1 heads, the places and the count line.
    void openRoster();
    virtual plat::Node* content() const = 0;
    virtual plat::Node* headTemplate() const = 0;
    void showInfo(const YaoData& y, plat::Picture* pic, plat::Label* name, plat::Label* info) const;
    void destroyHeads();

    // Heads made by the opening and by each frame after it while a roster is being built. The
    // opening makes the view's three rows of four and the row below them, so the frame that opens
    // the roster makes no head the player cannot see yet; the next frame makes what a drag reaches.
    static constexpr int kHeadsAtOpening = 16;
    static constexpr int kHeadsPerFrame = 32;

private:
    // Makes heads until `upTo` of the roster's `headsWanted_` are there, each showing its slot.
    void makeHeads(int upTo);
    int headsWanted_ = 0;  // heads the roster being shown has
    int headsMade_ = 0;    // of them, made so far
    void onChouComplete();
    // Ends a draw that is still playing without its reveal: the intern joins the roster, and the
    // player is told who it is.
    void settleChou();
    static void play(plat::SoundChannel* s);
};

}  // namespace Quen
