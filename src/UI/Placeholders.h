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

QUEN_PLACEHOLDER(UI_Qiyu)
QUEN_PLACEHOLDER(UI_AllQiyu)
QUEN_PLACEHOLDER(UI_School)
QUEN_PLACEHOLDER(UI_Hun)
QUEN_PLACEHOLDER(UI_Partner)
QUEN_PLACEHOLDER(UI_Train)
QUEN_PLACEHOLDER(UI_WuHun)
QUEN_PLACEHOLDER(UI_Pet)

#undef QUEN_PLACEHOLDER

}  // namespace Quen
