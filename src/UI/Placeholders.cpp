#include "UI/Placeholders.h"

namespace Quen {
QUEN_REGISTER(UI_School);
QUEN_REGISTER(UI_Hun);
QUEN_REGISTER(UI_Partner);
QUEN_REGISTER(UI_Train);
QUEN_REGISTER(UI_WuHun);
}  // namespace Quen

QUEN_REGISTER(Game);
