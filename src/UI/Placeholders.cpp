/*
 * Registers the component classes that the header's macro declares as plain screens.
 */
#include "UI/Placeholders.h"

namespace Quen {
QUEN_REGISTER(UI_Qiyu);
QUEN_REGISTER(UI_AllQiyu);
QUEN_REGISTER(UI_School);
QUEN_REGISTER(UI_Hun);
QUEN_REGISTER(UI_Partner);
QUEN_REGISTER(UI_Train);
QUEN_REGISTER(UI_WuHun);
QUEN_REGISTER(UI_Pet);
}  // namespace Quen
