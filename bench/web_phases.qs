# The web benchmark's phone session (bench/web_bench.mjs): each `print pref total_power`
# line starts the next measured phase; the benchmark drags the roster by finger on the `where` line.
# Commands other than `wait` run between two frames, all in the same one: each tap a player makes,
# and each of the session's own steps (a print, a set pref), has a wait after it, so every frame
# measured holds at most one of them, as in play.
press UI_Logo.btnPress 1
wait 1.5
press UI_Cover.btnStart
wait 1.5
expect UI_Main shown
# 1. the idle main screen
print pref total_power
wait 10
# 2. forging 20 times, each piece broken down
print pref total_power
wait 0.3
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 0
wait 0.5
press UI_Main.btnDaTie
wait 0.8
press UI_Get.btnGet 2
wait 1
# 3. a stage battle at x3
print pref total_power
wait 0.3
set pref speed_open 1
wait 0.3
set pref battle_speed 3
wait 0.3
press UI_Main.btnDown 4
wait 0.8
press UI_Gk.btnBattle
wait 14
expect UI_Battle.ui_win shown
press UI_Battle.btnResult 0
wait 1
# 4. a finger drag through the roster
print pref total_power
wait 0.3
set pref yao_lan_count 30
wait 0.3
press UI_Main.btnDown 1
wait 1
where UI_Qiyu/roster
wait 4
press UI_Qiyu.btnClose
wait 1.2
# 5. the roster opened at 1 000 interns
print pref total_power
wait 0.3
set pref yao_lan_count 1000
wait 0.3
press UI_Main.btnDown 1
wait 3
press UI_Qiyu.btnClose
wait 1.2
# 6. a chat conversation
print pref total_power
wait 0.3
press UI_Main.btnDown 0
wait 1.5
press Game.btnTS
wait 0.5
press UI_Game.btnDown 1
wait 0.5
tap SpTalk[0].btn_add
wait 0.5
press Game.btnTS
wait 0.5
press UI_Game.btnDown 0
wait 0.5
tap SpTalk[0].btn_message
wait 8
press UI_Talk.btnBack
wait 0.5
press Game.btnBack
wait 1.2
print pref total_power
