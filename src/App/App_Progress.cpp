// Saving the player's progress: batches of one action, and a save the system refuses.
//
// A refused save (a full disk, a folder the game may not write) keeps the game running on the state
// in memory. The player is told once when a streak of failing saves begins, naming the cause, and
// once when a save works again; each change in between tries again, and so does the game itself at a
// steady pace and once more as it ends. Both messages come through the prompt box after the action
// that saved, so the action's own prompt ("升职成功") does not hide them.
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "App/App.h"
#include "UI/UI_TS.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Widgets.h"

namespace Quen {

namespace {

constexpr const char* kSavedAgain = "进度已重新保存。";

const char* causeOf(int code) {
    if (code == ENOSPC || code == EDQUOT) return "磁盘空间不足";
    if (code == EACCES || code == EPERM || code == EROFS) return "没有写入存档的权限";
    if (code == EFBIG) return "存档超过 16 MiB";
    return "写入存档时出错";
}

std::string failureNotice(int code) {
    return std::string("无法保存进度：") + causeOf(code) + "。游戏可以继续，进度会在能保存时自动保存。";
}

// The real time of the last try, for the steady retry.
double lastTry = 0;
// The store whose save waits for its task after the frame (see Services::later); expired when none
// does, or when that store is gone.
std::weak_ptr<const int> queuedFor;
// The errno of the last refusal, for the words at quit.
int lastRefusal = 0;

void logLine(const std::string& line) {
    if (const auto& log = plat::services().log) log(line);
}

}  // namespace

// A save written after the frame that asked for it: in the browser the file steps and the page's
// write to IndexedDB are a task of their own, so the frame that stores an action stays short. Every
// change of the frame goes into that one write. The page going into the background, and the quit,
// write a waiting save at once (see retryRefusedSave and saveAtQuit).
void App::saveProgress() {
    plat::PrefStore* prefs = plat::services().prefs;
    if (!prefs) return;
    const auto& later = plat::services().later;
    // Inside a batch the store only notes the save; the batch's end asks again.
    if (!later || prefs->inBatch()) {
        writeProgress(*prefs);
        return;
    }
    const std::shared_ptr<const int> alive = prefs->lifetime().lock();
    if (queuedFor.lock() == alive) return;  // this store's write is already on its way
    queuedFor = alive;
    later([prefs, store = prefs->lifetime()] {
        const std::shared_ptr<const int> alive = store.lock();
        if (!alive || queuedFor.lock() != alive) return;  // the store is gone, or it was written meanwhile
        queuedFor.reset();
        writeProgress(*prefs);
    });
}

void App::writeQueuedSave() {
    plat::PrefStore* prefs = plat::services().prefs;
    const std::shared_ptr<const int> waiting = queuedFor.lock();
    if (!prefs || !waiting || prefs->lifetime().lock() != waiting) return;
    queuedFor.reset();
    writeProgress(*prefs);
}

void App::writeProgress(plat::PrefStore& prefs) {
    const bool wasFailing = prefs.saveFailing();
    lastTry = plat::engine().unscaledTime();
    try {
        prefs.save();
    } catch (const plat::SaveError& e) {
        lastRefusal = e.code();
        logLine(std::string("progress not saved: ") + e.what());
        if (!wasFailing) tellAfterAction(failureNotice(e.code()));
        return;
    }
    // A save deferred by a batch leaves the streak as it is.
    if (wasFailing && !prefs.saveFailing()) {
        logLine("progress saved again");
        tellAfterAction(kSavedAgain);
    }
}

void App::retryRefusedSave(bool now) {
    plat::PrefStore* prefs = plat::services().prefs;
    if (!prefs || prefs->inBatch()) return;
    // In the background frames stop and the page may be closed: a waiting save is written now.
    if (now && !queuedFor.expired()) {
        writeQueuedSave();
        return;
    }
    if (!prefs->saveFailing()) return;
    if (now) {
        writeProgress(*prefs);
    } else if (plat::engine().unscaledTime() - lastTry >= kRetrySeconds) {
        saveProgress();
    }
}

void App::update(float) { retryRefusedSave(); }

std::string App::saveAtQuit() {
    queuedFor.reset();  // what waits is written here, or told as lost
    plat::PrefStore* prefs = plat::services().prefs;
    if (!prefs || prefs->inBatch() || (!prefs->saveFailing() && !prefs->dirty())) return {};
    try {
        prefs->save();
        logLine("progress saved at quit");
        return {};
    } catch (const plat::SaveError& e) {
        lastRefusal = e.code();
        logLine(std::string("progress not saved at quit: ") + e.what());
    }
    return std::string("无法保存进度：") + causeOf(lastRefusal) +
           "。\n关闭游戏后，上次成功保存之后的进度会丢失；存档文件保持上次保存时的样子。";
}

App::SaveBatch::SaveBatch() {
    if (plat::PrefStore* prefs = plat::services().prefs) batch_.emplace(*prefs);
}

App::SaveBatch::~SaveBatch() noexcept(false) {
    if (!batch_) return;  // no store: nothing was written, nothing to redraw
    if (batch_->release()) saveProgress();
    stateChanged();  // draws once the outermost batch has ended
}

void App::tellAfterAction(std::string message) {
    App* app = Instance();
    if (!app || !app->ui_ts) return;  // a core without screens: the log has it
    plat::engine().atEndOfFrame([message = std::move(message)] {
        App* a = Instance();
        if (!a || !a->ui_ts) return true;
        UI_TS* box = a->ui_ts;
        const bool up = box->node()->shownInTree() && box->txt_info && !box->txt_info->text().empty();
        box->show(up ? box->txt_info->text() + "\n" + message : message);
        return true;
    });
}

}  // namespace Quen
