#pragma once
// The second recruit screen, reached only through the hub. Its draws are those of the recruit
// screen (same prices, keys and odds), and it opens on the same roster, places and count line; its
// heads never show a level.
#include <vector>

#include "Img/ImgQiyuPlace.h"
#include "Img/ImgYaoHead.h"
#include "UI/QiyuScreen.h"

namespace Quen {

class UI_Pet : public QiyuScreen {
    QUEN_COMPONENT(UI_Pet)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* pet_content = nullptr;
    ImgPetHead* img_pet_head = nullptr;
    std::vector<ImgPetPlace*> img_pet_place;

    void show() override;
    void dealPlace() override;
    // The detail panel lives on the recruit screen: a tap on an intern goes there, over the hub.
    void showDetail(const std::shared_ptr<YaoData>& y) override;

protected:
    plat::Node* content() const override { return pet_content; }
    plat::Node* headTemplate() const override { return img_pet_head ? img_pet_head->node() : nullptr; }
};

}  // namespace Quen
