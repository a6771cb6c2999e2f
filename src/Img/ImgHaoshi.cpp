#include "Img/ImgHaoshi.h"

#include "App/App.h"
#include "Rules/Saturate.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"

namespace Quen {

QUEN_REGISTER(ImgHaoshi);

void ImgHaoshi::init(plat::Node* t_moveTo) {
    // Scaled clock and the tweening's default ease. A stone whose node goes away before it lands
    // loses its tween with it, and credits nothing.
    plat::engine().tweens().moveLocal(node(), t_moveTo->pos, 0.5f)->onComplete([this] { moveOver(); });
}

void ImgHaoshi::moveOver() {
    App::total_haoshi(rules::satInt(App::total_haoshi() + 1LL));
    if (App* app = App::Instance(); app && app->ui_main) app->ui_main->dealMainValue();
    node()->destroy();
}

}  // namespace Quen
