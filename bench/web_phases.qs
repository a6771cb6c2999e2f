# The web benchmark's phone session (bench/web_bench.mjs): each `print pref total_power`
# line starts the next measured phase; the benchmark drags the roster by finger on the `where` line.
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
set pref speed_open 1
set pref battle_speed 3
press UI_Main.btnDown 4
press UI_Gk.btnBattle
wait 14
expect UI_Battle.ui_win shown
press UI_Battle.btnResult 0
wait 1
# 4. a finger drag through the roster
print pref total_power
set pref yao_lan_count 30
press UI_Main.btnDown 1
wait 1
where UI_Qiyu/roster
wait 4
press UI_Qiyu.btnClose
wait 1.2
# 5. the roster opened at 1 000 interns
print pref total_power
set pref yao_lan_count 1000
press UI_Main.btnDown 1
wait 3
press UI_Qiyu.btnClose
wait 1.2
# 6. a chat conversation
print pref total_power
press UI_Main.btnDown 0
wait 1.5
press Game.btnTS
press UI_Game.btnDown 1
tap SpTalk[0].btn_add
press Game.btnTS
press UI_Game.btnDown 0
tap SpTalk[0].btn_message
wait 8
press UI_Talk.btnBack
wait 0.5
press Game.btnBack
wait 1.2
print pref total_power
