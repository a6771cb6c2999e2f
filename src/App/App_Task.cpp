// The task chain's counting. Every place that does an action a task can count reports its kind here;
// only the current task's kind counts, and the count runs on past the target until it is collected.
#include "App/App.h"
#include "Rules/Saturate.h"
#include "Manager/YaoManager.h"
#include "Manager/CsvManager.h"
#include "Rules/Training.h"
#include "Rules/Yao.h"
#include "UI/UI_Main.h"

namespace Quen {

void App::checkTask(int kind) {
    if (kind != task_index()) return;
    task_complete(rules::satInt(task_complete() + 1LL));
    if (ui_main) ui_main->dealTask();
}

void App::settleUndoableTask() {
    const bool undoable =
        (task_index() == 2 && rules::hunAllWon(tables(), hun_level())) ||
        (task_index() == 3 && yaoManager && rules::rosterFull(int(yaoManager->yao_shou_list.size()), yao_lan_count()));
    if (!undoable) return;
    const int target = UI_Main::taskTarget();
    if (task_complete() >= target) return;
    task_complete(target);
    if (ui_main) ui_main->dealTask();
}

}  // namespace Quen
