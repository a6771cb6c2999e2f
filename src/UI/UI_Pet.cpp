/*
 * Supplies the roster hooks of QiyuScreen with this screen's own nodes and draws the work places
 * from the list in YaoManager. A tapped intern closes this screen and opens on the recruit screen
 * instead.
 */
#include "UI/UI_Pet.h"

#include "App/App.h"
#include "UI/UI_Qiyu.h"

namespace Quen {

QUEN_REGISTER(UI_Pet);

void UI_Pet::reflect(plat::Reflector& r) {
    QiyuScreen::reflect(r);
    using plat::ref;
    ref(r, "pet_content", pet_content);
    ref(r, "img_pet_head", img_pet_head);
    ref(r, "img_pet_place", img_pet_place);
}

void UI_Pet::show() { openRoster(); }

void UI_Pet::showDetail(const std::shared_ptr<YaoData>& y) {
    const std::shared_ptr<YaoData> keep = y;  // the head that asks is destroyed with the roster
    btnClose();
    UI_Qiyu* qiyu = App::Instance()->ui_qiyu;
    qiyu->show();
    qiyu->showDetail(keep);
}

void UI_Pet::dealPlace() {
    for (ImgPetPlace* p : img_pet_place) p->init();
    const auto& work = App::Instance()->yaoManager->yao_shou_battle_list;
    // Bounded by both lists; places beyond the work list keep the bare init() above.
    for (size_t i = 0; i < work.size() && i < img_pet_place.size(); ++i) img_pet_place[i]->init(work[i]);
}

}  // namespace Quen
