#pragma once
// The chat game's settings panel: the sound switch. Its key is the main game's "is_sound", so a
// switch here holds for both games.
#include "platform/Component.h"
#include "platform/Node.h"

class UI_Set : public plat::Component {
    QUEN_COMPONENT(UI_Set)
public:
    void reflect(plat::Reflector& r) override;

    plat::Node* btn_press = nullptr;  // the sound button; its picture shows the setting

    void init();
    void dealUI();
    // 1 switches the sound, 0 hides the panel.
    void btnPress(int index);
    // The control that opens the panel.
    void btnOpen();
};
