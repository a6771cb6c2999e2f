/*
 * Shows one fighter of a battle: picture, health bar, the efx_yun mark and the shots. init chooses
 * picture and health from the side and the battle type; after that sync copies the duel's values
 * in, so these fields follow the duel and don't decide it. A shot reports back to UI_Battle when
 * its flight ends.
 */
#include "Sp/SpRole.h"

#include "App/App.h"
#include "Manager/ResManager.h"
#include "Rules/Duel.h"
#include "UI/UI_Battle.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(SpRole);

void SpRole::reflect(plat::Reflector& r) {
    using plat::ref;
    ref(r, "sp_bullet", sp_bullet);
    ref(r, "shoot_pos", shoot_pos);
    ref(r, "to_pos", to_pos);
    ref(r, "img_enemy", img_enemy);
    ref(r, "img_hun", img_hun);
    ref(r, "img_wuhun", img_wuhun);
    ref(r, "img_role", img_role);
    ref(r, "img_hp", img_hp);
    ref(r, "hp_layer", hp_layer);
    ref(r, "efx_yun", efx_yun);
    r.field("res_hp", res_hp);
    r.field("is_our", is_our);
    r.field("enemy_index", enemy_index);
    r.field("sp_hp", sp_hp);
    r.field("sp_max_hp", sp_max_hp);
    r.field("battle_type_state", battle_type_state);
    r.field("sp_index", sp_index);
    r.field("lianji_count", lianji_count);
    r.field("is_yun_state", is_yun_state);
}

namespace {
void hide(plat::Picture* p) {
    if (p) p->node()->hide();
}
// An empty asset still shows the node, with the picture it already had. The native size is taken
// after the asset is set, so that it fits the new picture.
void showPicture(plat::Picture* p, const plat::PictureAsset& a) {
    if (!p) return;
    p->node()->show();
    if (!a.empty()) {
        p->setAsset(a);
        p->setNativeSize();
    }
}
}  // namespace

void SpRole::init(bool in_battle, int index, int t_type) {
    inBattle_ = in_battle;
    if (efx_yun) efx_yun->hide();
    is_yun_state = false;
    is_fanji = false;
    lianji_count = 0;
    is_lianji = false;
    battle_type_state = t_type;
    enemy_index = index;
    // All four pictures are hidden first, because a fighter may be set up again with another type.
    hide(img_role);
    hide(img_enemy);
    hide(img_hun);
    hide(img_wuhun);

    const App* app = App::Instance();
    const ResManager* res = ResManager::Instance();
    int hp = 0;
    // The side outranks the type: on our side t_type has no say in picture or health. Type 1 has a
    // fixed health and gets no bar.
    if (is_our) {
        dealRoleImage();
        hp = rules::truncSat(app->getTotalValue(1));
    } else if (t_type == 2) {
        if (img_wuhun) img_wuhun->node()->show();
        hp = rules::truncSat(app->getEnemyValue(1, 2));
    } else if (t_type == 1) {
        showPicture(img_hun, res ? ResManager::pictureAt(res->res_hun_icon, index) : plat::PictureAsset{});
        hp = 10000;
    } else {
        showPicture(img_enemy, res ? ResManager::pictureAt(res->res_enemy, index) : plat::PictureAsset{});
        hp = rules::truncSat(app->getEnemyValue(1, t_type));
    }
    sp_hp = sp_max_hp = std::max(0, hp);
    // Our side takes picture 0, the other side picture 1, or 0 when the list holds only one.
    if (img_hp && !res_hp.empty()) img_hp->setAsset(res_hp[is_our ? 0 : std::min<size_t>(1, res_hp.size() - 1)]);
    if (hp_layer) hp_layer->hide();
    if (in_battle && t_type != 1 && hp_layer) {
        hp_layer->show();
        dealHpBar();
    }
}

void SpRole::dealRoleImage() {
    const ResManager* res = ResManager::Instance();
    if (!img_role || !res) return;
    showPicture(img_role, ResManager::pictureAt(res->res_man, ResManager::manIndex(App::Instance()->getTotalLv())));
}

float SpRole::getRoleValue(int index) const {
    const App* app = App::Instance();
    return is_our ? app->getTotalValue(index) : app->getEnemyValue(index, battle_type_state);
}

float SpRole::getSpecialValue(int index) const {
    const App* app = App::Instance();
    return is_our ? app->getSpecialValue(index) : app->getSpecialEnemyValue(index);
}

void SpRole::dealHpBar() {
    // 30 of 120 fills 0.25 of the bar; a maximum of 0 gives an empty bar instead of a division by
    // zero.
    if (img_hp) img_hp->fillAmount = sp_max_hp > 0 ? float(sp_hp) / float(sp_max_hp) : 0.0f;
}

void SpRole::sync(const rules::DuelFighter& f) {
    sp_hp = f.sp_hp;
    sp_max_hp = f.sp_max_hp;
    is_fanji = f.is_fanji;
    is_lianji = f.is_lianji;
    lianji_count = f.lianji_count;
    // The comparison needs the old flag, so it comes before the copy. The effect is touched only
    // on a change.
    if (f.is_yun_state != is_yun_state && efx_yun) efx_yun->setShown(f.is_yun_state);
    is_yun_state = f.is_yun_state;
    dealHpBar();
}

void SpRole::loseTurn() {
    is_yun_state = false;
    if (efx_yun) efx_yun->hide();
}

void SpRole::addBullet() {
    App* app = App::Instance();
    UI_Battle* battle = app ? app->ui_battle : nullptr;
    // Without a shot no checkAttack comes from here either, since only the end of the flight calls
    // it.
    if (!battle || !battle->bullet_layer || !sp_bullet) return;
    std::unique_ptr<plat::Node> shot = sp_bullet->clone();
    shot->pos = shoot_pos ? shoot_pos->pos : node()->pos;
    // Where the shot turns is only for the eye: never the duel's stream, nor the game's.
    shot->rotation = float(battle->fxRandom().range(0, 180));
    shot->show();
    plat::Node* placed = battle->bullet_layer->addChild(std::move(shot));
    const plat::Vec3 to = to_pos ? to_pos->pos : node()->pos;
    const bool our = is_our;
    // The callback holds copies and not `this`, so it doesn't depend on this fighter still
    // existing 0.3 s later. The battle is looked up afresh; if it is gone, the shot is still
    // destroyed.
    plat::engine().tweens().moveLocal(placed, to, 0.3f)->onComplete([placed, our, to] {
        App* a = App::Instance();
        if (a && a->ui_battle) {
            bool is_miss = false;
            // Fills is_miss; a miss gets no hit effect.
            a->ui_battle->checkAttack(our, is_miss);
            if (!is_miss) a->ui_battle->addHitEfx(to);
        }
        placed->destroy();
    });
}

}  // namespace Quen
