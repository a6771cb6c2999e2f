#pragma once
// Display texts and pictures set in the scene: slot labels, damage-bonus names and the pictures of
// items, qualities, interns, rings, stage enemies, partners and the character. Never changed by code.
#include <string>
#include <vector>

#include "App/Singleton.h"
#include "platform/Resources.h"

namespace Quen {

class ResManager : public Singleton<ResManager> {
    QUEN_COMPONENT(ResManager)
public:
    void reflect(plat::Reflector& r) override;

    std::vector<std::string> str_kuang;           // slot label by item type; 16 is the soul ring slot
    std::vector<std::string> str_special_name;    // element k names bonus index 20 + k
    std::vector<plat::PictureAsset> res_equip_icon;     // by equip_index + 2 * equip_type
    std::vector<plat::PictureAsset> res_equip_quality;  // frame by quality 0 to 8
    std::vector<plat::PictureAsset> res_yao_head;       // by intern kind
    std::vector<plat::PictureAsset> res_yao_icon;       // by intern kind
    std::vector<plat::PictureAsset> res_hun_icon;       // by soul ring 0 to 5
    std::vector<plat::PictureAsset> res_huan_icon;      // next ring to win, by hun_level 0 to 5
    std::vector<plat::PictureAsset> res_pet_head;
    std::vector<plat::PictureAsset> res_enemy;          // by small_gk_index 0 to 9
    std::vector<plat::PictureAsset> res_partner;        // by partner_index 0 to 3
    std::vector<plat::PictureAsset> res_man;            // the character, see manIndex

    // Element of `res_man` for an overall level (getTotalLv): 0 below 10, 1 to 59, 2 to 99, 3 above.
    static int manIndex(int totalLv);

    // An element of a picture array, or an empty picture when the scene gave fewer.
    static plat::PictureAsset pictureAt(const std::vector<plat::PictureAsset>& list, int index);
    static std::string textAt(const std::vector<std::string>& list, int index);
};

}  // namespace Quen
