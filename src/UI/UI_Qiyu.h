#pragma once
// The recruit screen, opened by the main menu: the draw panel (QiyuScreen.h), the scrolling roster
// of one head per recruit slot plus the locked slot that a video buys, the work places, the intern
// detail panel, and the way to the recruiting hub.
#include <vector>

#include "Img/ImgQiyuPlace.h"
#include "Img/ImgYaoHead.h"
#include "UI/QiyuScreen.h"

namespace Quen {

class UI_Qiyu : public QiyuScreen {
    QUEN_COMPONENT(UI_Qiyu)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* yao_content = nullptr;            // content of the roster's scroll view
    ImgYaoHead* img_yao_head = nullptr;           // head template, kept outside the content
    std::vector<ImgQiyuPlace*> img_qiyu_place;    // the work places in screen order

    // Opens on the roster's start: yao_lan_count + 1 heads (the last one locked, none locked at the
    // most slots there are), the places and the roster drawn.
    void show() override;
    void dealPlace() override;
    // Leaves for the hub, which lies beneath the recruit screens.
    void btnAllQiyu();

protected:
    plat::Node* content() const override { return yao_content; }
    plat::Node* headTemplate() const override { return img_yao_head ? img_yao_head->node() : nullptr; }
};

}  // namespace Quen
