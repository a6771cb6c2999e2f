/*
 * Runs the settings dialog: the sound switch and the exchange of the whole save. Import and
 * restore meet in one path: Quen::checkSave parses the text, ask parks the result in pending_
 * beside a comparison, and btnConfirm(1) hands it to replaceAll. Until that last step the current
 * save is left alone. The file choice answers through a callback that finds the dialog by share(),
 * which is why awake and onDestroy look after g_instance.
 */
#include "Scenes/UI_Set.h"

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/SaveCheck.h"
#include "Manager/SaveTransfer.h"
#include "Rules/Tables.h"
#include "Scenes/Game.h"
#include "UI/UI_Cover.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/PrefStore.h"
#include "platform/Widgets.h"

QUEN_REGISTER(UI_Set);

namespace {

UI_Set* g_instance = nullptr;

// The files the dialog offers: the save, and the one kept before the last import.
constexpr const char* kSaveFile = "quen-save.json";
constexpr const char* kKeptFile = "quen-save-before-import.json";

// Does nothing when the node or its label is missing, so a scene may leave such a field unset.
void setText(plat::Node* node, const std::string& text) {
    if (node)
        if (auto* label = node->get<plat::Label>()) label->setText(text);
}

// The tier is held inside the table: with 5 rows, tier 7 reads row 4 and tier -1 reads row 0. The
// empty table must leave first, because std::clamp with an upper bound of -1 under a lower bound
// of 0 is undefined.
std::string tierTitle(int tier) {
    const auto& tiers = Quen::tables().level_name_data;
    const int count = Quen::rules::rows(tiers);
    if (count == 0) return "";
    return Quen::rules::cellText(tiers, 0, std::clamp(tier, 0, count - 1));
}

std::string column(const nlohmann::ordered_json& store) {
    const Quen::SaveSummary s = Quen::summarizeSave(store);
    return Quen::summaryColumn(s, tierTitle(s.tier));
}

}  // namespace

UI_Set* UI_Set::share() { return g_instance; }

void UI_Set::reflect(plat::Reflector& r) {
    plat::ref(r, "btn_press", btn_press);
    plat::ref(r, "txt_message", txt_message);
    plat::ref(r, "txt_where", txt_where);
    plat::ref(r, "txt_version", txt_version);
    plat::ref(r, "kept_row", kept_row);
    plat::ref(r, "confirm", confirm);
    plat::ref(r, "txt_confirm_title", txt_confirm_title);
    plat::ref(r, "txt_confirm_now", txt_confirm_now);
    plat::ref(r, "txt_confirm_file", txt_confirm_file);
    plat::ref(r, "txt_confirm_rows", txt_confirm_rows);
    r.handler("btnPress", [this](int i) { btnPress(i); });
    r.handler("btnOpen", [this](int) { btnOpen(); });
    r.handler("btnSave", [this](int i) { btnSave(i); });
    r.handler("btnConfirm", [this](int i) { btnConfirm(i); });
}

void UI_Set::awake() {
    g_instance = this;
    keyListener_ = plat::engine().onKey([this](const std::string& key) { return onKey(key); });
}

void UI_Set::onDestroy() {
    // If another dialog has registered itself since, its entry stays.
    if (g_instance == this) g_instance = nullptr;
    if (keyListener_) plat::engine().removeKeyListener(keyListener_);
    keyListener_ = 0;
}

// Returns true only when it acted on the key; a hidden dialog lets the key pass. Index 2 takes
// btnConfirm's path that keeps the save.
bool UI_Set::onKey(const std::string& key) {
    if (key != "escape" || !node()->shownInTree()) return false;
    if (confirm && confirm->shownSelf()) btnConfirm(2);
    else btnPress(0);
    return true;
}

void UI_Set::init() {
    message_.clear();
    // Data left from an earlier question is dropped, so reopening the dialog starts with nothing
    // to confirm.
    pending_.reset();
    if (confirm) confirm->hide();
    setText(txt_message, "");
    dealUI();
}

void UI_Set::btnOpen() {
    node()->show();
    init();
}

void UI_Set::dealUI() {
    // The chat game reads the switch at its opening; the main game's is the stored one.
    const int sound = Quen::App::is_sound();
    Game::is_sound = sound;
    if (btn_press)
        if (auto* pic = btn_press->get<plat::Picture>())
            pic->setAsset(plat::services().resources->picture(sound == 1 ? "Dalvo/btn_on" : "Dalvo/btn_off"));
    const auto& sv = plat::services();
    if (!sv.version.empty()) setText(txt_version, "版本 " + sv.version);
    setText(txt_where, sv.saveFiles ? sv.saveFiles->where() : "这里不能导出或导入存档。");
    // An empty path stands for no kept save, and then restore and export are not offered.
    if (kept_row) kept_row->setShown(sv.prefs && !sv.prefs->lastKeptBeforeImport().empty());
}

void UI_Set::btnPress(int index) {
    if (index == 0) {
        node()->hide();
        return;
    }
    if (index != 1) return;
    // The toggle starts from the stored setting, not from Game::is_sound, and then writes both, so
    // they agree afterwards.
    Game::is_sound = Quen::App::is_sound() == 1 ? 0 : 1;
    Quen::App::is_sound(Game::is_sound);
    // The menu music and the screens' own switches follow at once, so the player meets one setting.
    if (Quen::App* app = Quen::App::Instance()) {
        if (app->as_ui) {
            if (Game::is_sound == 1) {
                // Music that is already playing is not started a second time.
                if (!app->as_ui->isPlaying()) app->as_ui->play();
            } else {
                app->as_ui->stop();
            }
        }
        if (app->ui_main) app->ui_main->dealSet();
        if (app->ui_cover) app->ui_cover->dealSet();
    }
    dealUI();
}

void UI_Set::say(const std::string& text) {
    message_ = text;
    setText(txt_message, text);
}

// Returns the kept save's text, or nullopt with `problem` filled with a sentence ready to be shown
// to the player.
std::optional<std::string> UI_Set::keptText(std::string& problem) const {
    auto* prefs = plat::services().prefs;
    const auto file = prefs ? prefs->lastKeptBeforeImport() : std::filesystem::path();
    if (file.empty()) {
        problem = "没有导入前的存档。";
        return std::nullopt;
    }
    plat::FileRead read = plat::readWholeFile(file);
    if (!read.ok()) {
        problem = "导入前的存档读不出来了。";
        return std::nullopt;
    }
    return std::move(read.text);
}

void UI_Set::btnSave(int index) {
    auto& sv = plat::services();
    if (!sv.saveFiles || !sv.prefs) {
        say("这里不能导出或导入存档。");
        return;
    }
    if (index == 0) {
        say(sv.saveFiles->offer(kSaveFile, sv.prefs->dumpJson() + "\n") ? "存档已导出。" : "导出失败：文件没能写出。");
    } else if (index == 1) {
        // Clears the previous answer first, since a cancelled choice says nothing and would leave
        // the old message standing.
        say("");
        sv.saveFiles->choose([](plat::SaveFiles::Chosen how, const std::string& text) {
            // The answer may arrive after the dialog was closed or destroyed, so the callback
            // captures nothing and looks the dialog up again. An answer that finds it hidden is
            // dropped.
            if (UI_Set* set = share(); set && set->node()->shownInTree()) set->chosen(how, text);
        });
    } else if (index == 2 || index == 3) {
        std::string problem;
        const auto text = keptText(problem);
        if (!text) {
            say(problem);
            return;
        }
        if (index == 3) {
            say(sv.saveFiles->offer(kKeptFile, *text) ? "导入前的存档已导出。" : "导出失败：文件没能写出。");
            return;
        }
        // The kept save passes the same check as an imported file before it can be offered for
        // restoring. Export, above, hands out the text as it was read.
        auto data = Quen::checkSave(*text, problem);
        if (!data) {
            say("无法恢复：" + Quen::refusalText(problem));
            return;
        }
        ask(std::move(*data), true);
    }
}

void UI_Set::chosen(plat::SaveFiles::Chosen how, const std::string& text) {
    using Chosen = plat::SaveFiles::Chosen;
    switch (how) {
        case Chosen::Cancelled: return;
        case Chosen::Missing: say("没有找到存档文件。"); return;
        case Chosen::TooLarge: say("没有导入：文件太大，不是本游戏的存档。"); return;
        case Chosen::Unreadable: say("没有导入：这个文件读不出来。"); return;
        case Chosen::Read: break;
    }
    std::string problem;
    auto data = Quen::checkSave(text, problem);
    if (!data) {
        say("没有导入：" + Quen::refusalText(problem) + "当前存档没有改动。");
        return;
    }
    ask(std::move(*data), false);  // the check refuses a file that holds nothing
}

void UI_Set::ask(nlohmann::ordered_json data, bool restoring) {
    auto* prefs = plat::services().prefs;
    setText(txt_confirm_title, restoring ? "恢复导入前的存档？" : "导入这份存档？");
    // The leading newline stands level with the heading line of the two columns, so each row name
    // sits beside its values.
    setText(txt_confirm_rows, std::string("\n") + Quen::summaryRowNames());
    setText(txt_confirm_now, "当前存档\n" + column(prefs->data()));
    // The column has to be built before `data` is moved into pending_ on the next step.
    setText(txt_confirm_file, std::string(restoring ? "导入前的存档" : "文件里的存档") + "\n" + column(data));
    pending_ = std::move(data);
    if (confirm) confirm->show();
}

void UI_Set::btnConfirm(int index) {
    if (confirm) confirm->hide();
    // Every index but 1 discards the parked data. Index 1 with nothing parked also ends here
    // without a write.
    if (index != 1 || !pending_) {
        pending_.reset();
        return;
    }
    auto& sv = plat::services();
    nlohmann::ordered_json data = std::move(*pending_);
    // A moved-from optional still counts as filled; the reset makes a second press find nothing
    // pending.
    pending_.reset();
    try {
        sv.prefs->replaceAll(std::move(data));
    } catch (const std::exception&) {
        // The game starts again on what is on disk: the save as it was.
        Quen::App::startupNotices.push_back("存档没能写入，进度保持原样。");
        if (sv.restart) sv.restart();
        return;
    }
    // The notice is queued before the restart is requested. Where the host offers no restart, the
    // dialog itself tells the player to reopen the game.
    Quen::App::startupNotices.push_back("存档已换好。之前的存档留了一份，可在设置里恢复或导出。");
    if (sv.restart) sv.restart();
    else say("存档已换好，重新打开游戏后生效。");
}
