#include "UI/Placeholders.h"

namespace Quen {
QUEN_REGISTER(UI_Qiyu);
QUEN_REGISTER(UI_AllQiyu);
QUEN_REGISTER(UI_Pet);
}  // namespace Quen

QUEN_REGISTER(Game);
