// The task chain's counting. Every place that does an action a task can count reports its kind here;
// only the current task's kind counts, and the count runs on past the target until it is collected.
#include "App.h"
#include "Rules/Saturate.h"
#include "UI/UI_Main.h"

namespace Quen {

void App::checkTask(int kind) {
    if (kind != task_index()) return;
    task_complete(rules::satInt(task_complete() + 1LL));
    if (ui_main) ui_main->dealTask();
}

}  // namespace Quen
