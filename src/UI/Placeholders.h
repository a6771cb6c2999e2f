#pragma once
// Screens whose features land later. Each is a real screen of the scene with the entry point that
// callers use (`show`), drawn as a plain "coming soon" panel with a close button, so every button
// that leads to it already works.
#include "UI/Screen.h"

namespace Quen {

#define QUEN_PLACEHOLDER(Cls)     \
    class Cls : public Screen {   \
        QUEN_COMPONENT(Cls)       \
    };


#undef QUEN_PLACEHOLDER

}  // namespace Quen

// The chat mini-game's root lives outside the game's namespace.
class Game : public Quen::Screen {
    QUEN_COMPONENT(Game)
public:
    void Show() { show(); }
};
