/*
 * Redraws the overview from the current values: each attribute line draws itself by its index, and
 * the bonus lines are written here.
 */
#include "UI/UI_Value.h"

#include "App/App.h"
#include "Img/ImgAllValue.h"
#include "Manager/ResManager.h"
#include "UI/ValueText.h"

namespace Quen {

QUEN_REGISTER(UI_Value);

void UI_Value::reflect(plat::Reflector& r) {
    plat::ref(r, "img_all_value", img_all_value);
    plat::ref(r, "txt_spcial_value", txt_spcial_value);
    Screen::reflect(r);
}

void UI_Value::redraw() {
    for (size_t k = 0; k < img_all_value.size(); ++k) img_all_value[k]->init(int(k));

    const ResManager* res = ResManager::Instance();
    const App* app = App::Instance();
    for (size_t k = 0; k < txt_spcial_value.size(); ++k) {
        const std::string name = res ? ResManager::textAt(res->str_special_name, int(k)) : std::string();
        txt_spcial_value[k]->setText(name + ": " + numberText(app->getSpecialValue(int(k) + 20)) + "%");
    }
}

}  // namespace Quen
