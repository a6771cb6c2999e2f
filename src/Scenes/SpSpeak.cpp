/*
 * Fills one speech bubble: the template's own index picks the head, the caller gives the line.
 */
#include "Scenes/SpSpeak.h"

#include "Scenes/Game.h"
#include "platform/Engine.h"

QUEN_REGISTER(SpSpeak);

void SpSpeak::reflect(plat::Reflector& r) {
    plat::ref(r, "img_head", img_head);
    plat::ref(r, "txt_speak", txt_speak);
    r.field("sp_index", sp_index);
}

void SpSpeak::init(const std::string& t_str) {
    auto& res = *plat::services().resources;
    // Her head follows the shared conversation's contact; any other index keeps the template's
    // picture.
    if (sp_index == 0) img_head->setAsset(res.picture("Dalvo/img_role"));
    else if (sp_index == 1) img_head->setAsset(res.picture("Dalvo/img_head" + std::to_string(Game::speak_head_index)));
    txt_speak->setText(t_str);
}
