/*
 * Runs the title screen from its first showing to the main screen. The stored sound switch is the
 * one state behind it: show() and the toggle both draw the two buttons from it and act on the menu
 * music to match. The start button hands over to the main screen through the transition.
 */
#include "UI/UI_Cover.h"

#include "App/App.h"
#include "Img/ImgOpacityController.h"
#include "UI/UI_Change.h"
#include "UI/UI_Logo.h"
#include "UI/UI_Main.h"

namespace Quen {

QUEN_REGISTER(UI_Cover);

void UI_Cover::reflect(plat::Reflector& r) {
    plat::ref(r, "btn_set_on", btn_set_on);
    plat::ref(r, "btn_set_off", btn_set_off);
    r.handler("btnSet", [this](int i) { btnSet(i); });
    r.handler("btnStart", [this](int) { btnStart(); });
}

namespace {
plat::SoundChannel* menuMusic() {
    App* app = App::Instance();
    return app ? app->as_ui : nullptr;
}
}  // namespace

void UI_Cover::show() {
    node()->show();
    dealSet();
    // The consent screen covers the hero's glow whole until the player agrees.
    if (plat::Node* glow = node()->find("hero/img_glow"))
        if (auto* pulse = glow->get<ImgOpacityController>())
            if (App* app = App::Instance(); app && app->ui_logo) pulse->holdWhileShown = app->ui_logo->node();
    if (App::is_sound() == 1)
        if (auto* m = menuMusic()) m->play();
}

// Shows exactly one of the two buttons; a stored value other than 1 counts as off.
void UI_Cover::dealSet() {
    bool on = App::is_sound() == 1;
    btn_set_on->setShown(on);
    btn_set_off->setShown(!on);
}

void UI_Cover::btnSet(int index) {
    // The same stored switch as the main screen's toggle.
    if (index == 1) {
        App::is_sound(1);
        if (auto* m = menuMusic()) m->play();
    } else if (index == 0) {
        App::is_sound(0);
        if (auto* m = menuMusic()) m->stop();
    }
    dealSet();
}

void UI_Cover::btnStart() {
    App* app = App::Instance();
    if (!app || !app->ui_change) return;
    // The screens swap in the callback, while the transition covers them. It runs some frames
    // later, so the app is looked up again there.
    app->ui_change->Show([this] {
        node()->hide();
        if (App* a = App::Instance(); a && a->ui_main) a->ui_main->show();
    });
}

}  // namespace Quen
