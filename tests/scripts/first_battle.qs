# A new player's first stage battles: two pieces worn, the stage select at 1 - 1, a won fight paid with
# 10 cash that moves on to 1 - 2, the speed-up bought for a video, then a stage far too strong, lost
# with nothing changed. Run by CTest with --seed 7 --date 2026-12-23 --ads success.

press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnDown 4
expect UI_TS.txt_info text "请先【造型】获得装备才能赚钱"
press UI_TS.btnClose 1
press UI_Main.btnDaTie
press UI_Get.btnGet 2
press UI_Main.btnDaTie
press UI_Get.btnGet 2

press UI_Main.btnDown 4
expect UI_Gk shown
expect UI_Gk.txt_gk text "1 - 1"
expect UI_Gk.sp_role/img_enemy shown
press UI_Gk.btnBattle
expect UI_Gk hidden
expect UI_Battle shown
expect UI_Battle.txt_round text "第 1/15 回合"
expect UI_Battle.ui_win hidden
expect UI_Battle.bnt_open_speed shown
wait 2
shot battle_first.png
wait 40
expect UI_Battle.ui_win shown
expect pref small_gk_index 0
press UI_Battle.btnResult 0
expect UI_Battle hidden
expect UI_Main shown
expect pref small_gk_index 1
expect pref total_money 20
expect UI_Main.txt_total_money text "20"

# The second stage, sped up by a video.
press UI_Main.btnDown 4
expect UI_Gk.txt_gk text "1 - 2"
press UI_Gk.btnBattle
press UI_Battle.btnSpeedOpen
press UI_Video.btnVideo
wait 0.1
expect pref speed_open 1
expect UI_Battle.bnt_speed shown
# The video's speed-up runs at once.
expect UI_Battle.txt_speed text "速度 x 2"
expect pref battle_speed 2

wait 30
expect UI_Battle.ui_win shown
press UI_Battle.btnResult 0
expect pref small_gk_index 2
expect pref total_money 30

# A chapter far ahead: the opponent wins, and the stage and the cash stay as they were.
set pref big_gk_index 9
set pref small_gk_index 4
press UI_Main.btnDown 4
expect UI_Gk.txt_gk text "10 - 5"
press UI_Gk.btnBattle
wait 30
expect UI_Battle.ui_lose shown
expect UI_Battle.txt_lose_title text "工作失败"
press UI_Battle.btnResult 1
expect UI_Main shown
expect pref total_money 30
expect pref big_gk_index 9
expect pref small_gk_index 4
