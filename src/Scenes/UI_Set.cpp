#include "Scenes/UI_Set.h"

#include "App/App.h"
#include "Scenes/Game.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

QUEN_REGISTER(UI_Set);

void UI_Set::reflect(plat::Reflector& r) {
    plat::ref(r, "btn_press", btn_press);
    r.handler("btnPress", [this](int i) { btnPress(i); });
    r.handler("btnOpen", [this](int) { btnOpen(); });
}

void UI_Set::init() { dealUI(); }

void UI_Set::btnOpen() {
    node()->show();
    init();
}

void UI_Set::dealUI() {
    if (auto* pic = btn_press->get<plat::Picture>())
        pic->setAsset(plat::services().resources->picture(Game::is_sound == 1 ? "Dalvo/btn_on" : "Dalvo/btn_off"));
}

void UI_Set::btnPress(int index) {
    if (index == 0) {
        node()->hide();
        return;
    }
    if (index != 1) return;
    Game::is_sound = Game::is_sound == 1 ? 0 : 1;
    Quen::App::is_sound(Game::is_sound);
    // The main game's music and its own switch follow at once, so the player meets one setting.
    if (Quen::App* app = Quen::App::Instance()) {
        if (app->as_ui) {
            if (Game::is_sound == 1) {
                if (!app->as_ui->isPlaying()) app->as_ui->play();
            } else {
                app->as_ui->stop();
            }
        }
        if (app->ui_main) app->ui_main->dealSet();
    }
    dealUI();
}
