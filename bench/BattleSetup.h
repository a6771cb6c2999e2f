#pragma once
// A stage battle as the battle benchmarks play it: the save that decides both fighters (the stage,
// the martial-soul bonuses, the interns at work), the same save as the duel rules read it, and a
// battle started and left as a player starts and leaves one. Needs the game (BenchGame.h) up to its
// main screen.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "App/App.h"
#include "BenchGame.h"
#include "Manager/YaoManager.h"
#include "Rules/Player.h"
#include "UI/UI_Battle.h"
#include "UI/UI_Main.h"
#include "platform/Engine.h"

namespace bench {

struct BattleSave {
    int stage = 0;                                      // overall stage: 10 a chapter
    std::array<int, Quen::rules::kValueCount> wuhun{};  // martial-soul bonus of each value
    std::vector<std::pair<int, int>> interns;           // at work: (kind, level 0-based)

    // The player as the duel rules read this save: no pieces worn, the four partners closed, the
    // interns numbered as the save numbers its roster (highest level first).
    Quen::rules::Player player() const {
        Quen::rules::Player p;
        p.big_gk_index = stage / 10;
        p.small_gk_index = stage % 10;
        p.wuhun_value = wuhun;
        for (int i = 0; i < Quen::rules::kPartnerCount; ++i) p.partner_list.push_back({.partner_index = i});
        auto sorted = interns;
        std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
        for (size_t i = 0; i < sorted.size(); ++i) {
            Quen::rules::YaoData y;
            y.yao_shou_flag = int(i);
            y.yao_shou_index = sorted[i].first;
            y.yao_shou_level = sorted[i].second;
            y.yao_shou_battle = 1;
            p.yao_shou_battle_list.push_back(y);
        }
        return p;
    }

    // Writes the save into the running game, as the store and the saved collections hold it. False,
    // with a message, when the game then reads a player other than `player()`.
    bool apply(Quen::App& app) const {
        {
            Quen::App::SaveBatch batch;
            Quen::App::big_gk_index(stage / 10);
            Quen::App::small_gk_index(stage % 10);
            for (int i = 0; i < Quen::rules::kValueCount; ++i) Quen::App::setWuHunValue(i, wuhun[size_t(i)]);
            auto& yao = *app.yaoManager;
            yao.init();
            for (const auto& y : player().yao_shou_battle_list) {
                auto record = std::make_shared<Quen::YaoData>();
                static_cast<Quen::rules::YaoData&>(*record) = y;
                yao.yao_shou_list.push_back(record);
                yao.yao_shou_battle_list.push_back(record);
            }
            app.SaveYaoData();
            app.equipManager->equip_list.clear();
            app.SaveEquipData();
            app.partnerManager->init();
            app.SavePartnerData();
        }
        Quen::rules::Player read = app.playerSnapshot();
        read.yao_shou_enemy_list.clear();
        if (read == player()) return true;
        std::fprintf(stderr, "the game reads another player from the save than the rules are given\n");
        return false;
    }
};

// The main screen as a player reaches it: consent, the cover's start, the transition.
inline Quen::App* enterMainScreen() {
    if (!press("UI_Logo.btnPress", 1) || !press("UI_Cover.btnStart")) return nullptr;
    for (int i = 0; i < 90; ++i) plat::engine().frame(kFrame);
    Quen::App* app = Quen::App::Instance();
    if (!app || !app->ui_main->node()->shownInTree()) {
        std::fprintf(stderr, "the main screen did not come up\n");
        return nullptr;
    }
    return app;
}

inline bool resultShown(const Quen::UI_Battle& b) {
    for (const plat::Node* n : {b.ui_win, b.ui_lose, b.ui_lose_hun, b.ui_wuhun_win})
        if (n && n->shownInTree()) return true;
    return false;
}

// Leaves the result panel by its button, as a player does: a won stage moves on to the next.
inline bool leaveResult(const Quen::UI_Battle& b) {
    if (b.ui_win && b.ui_win->shownInTree()) return press("UI_Battle.btnResult", 0);
    return press("UI_Battle.btnResult", 1);
}

}  // namespace bench
