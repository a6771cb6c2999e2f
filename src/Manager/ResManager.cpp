/*
 * Registers the scene's text and picture lists for loading by field name and gives bounds-checked
 * access to them, so an index out of range yields an empty result.
 */
#include "Manager/ResManager.h"

namespace Quen {

QUEN_REGISTER(ResManager);

void ResManager::reflect(plat::Reflector& r) {
    r.field("str_kuang", str_kuang);
    r.field("str_special_name", str_special_name);
    r.field("res_equip_icon", res_equip_icon);
    r.field("res_equip_quality", res_equip_quality);
    r.field("res_yao_head", res_yao_head);
    r.field("res_yao_icon", res_yao_icon);
    r.field("res_hun_icon", res_hun_icon);
    r.field("res_huan_icon", res_huan_icon);
    r.field("res_pet_head", res_pet_head);
    r.field("res_enemy", res_enemy);
    r.field("res_partner", res_partner);
    r.field("res_man", res_man);
}

int ResManager::manIndex(int totalLv) {
    // Each bound belongs to the next picture: 9 gives 0, 10 gives 1, 60 gives 2 and 100 gives 3.
    if (totalLv < 10) return 0;
    if (totalLv < 60) return 1;
    if (totalLv < 100) return 2;
    return 3;
}

plat::PictureAsset ResManager::pictureAt(const std::vector<plat::PictureAsset>& list, int index) {
    if (index < 0 || size_t(index) >= list.size()) return {};
    return list[size_t(index)];
}

// An empty result can also be an entry that is itself empty; callers cannot tell the two apart.
std::string ResManager::textAt(const std::vector<std::string>& list, int index) {
    if (index < 0 || size_t(index) >= list.size()) return {};
    return list[size_t(index)];
}

}  // namespace Quen
