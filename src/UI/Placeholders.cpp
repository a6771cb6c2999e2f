#include "UI/Placeholders.h"

namespace Quen {
}  // namespace Quen

QUEN_REGISTER(Game);
