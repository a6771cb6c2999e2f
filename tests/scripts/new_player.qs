# A new player's first session, from a fresh data folder: consent, the cover, fifty-four forges whose
# pieces are broken down for experience up to level 10 of the first tier, the first task collected on
# the way, the promotion bought with cash from a video, the furnace raised, and the attribute overview.
# Labels are checked as the player reads them; tests/cli_test.sh runs the second half of this story
# (a restart) on the same data folder.
# quen-args: --seed 7
press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
expect UI_Main.txt_total_lv text "1级·见习造型师"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "2级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/30"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "3级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/40"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "4级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/50"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
wait 1
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "5级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/60"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "6级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/70"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "7级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/80"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_task_info text "完成造型 <color=#7CFF9AFF>( 30 / 30 )</color> 次"
press UI_Main.btnTask
expect UI_Reward shown
press UI_Reward.btnClose
expect UI_Main.txt_task_info text "参加开会掰头 <color=#FFE08AFF>( 0 / 5 )</color> 次"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "8级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/90"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "9级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/100"
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_total_lv text "10级·见习造型师"

# Level 10 of the first tier: no more experience, the promotion button is offered.
expect UI_Main.btn_lvup shown
expect pref total_level 9
press UI_Main.btnDaTie
press UI_Get.btnGet 0
expect UI_Main.txt_main_exp text "经验: 0/110"
wait 1
press UI_Main.btnLvUp
expect UI_Break shown

# The promotion costs 50 cash and the player has 10: the cash offer opens instead.
press UI_Break.btnBreak
expect UI_Video shown
expect UI_Video.txt_info text "观看完整视频，获得100现金？"
expect pref break_level 0
press UI_Video.btnVideo
wait 0.1
expect UI_Video hidden
expect UI_TS.txt_info text "现金 + 100"
press UI_TS.btnClose 1
expect UI_Main.txt_total_money text "110"
press UI_Break.btnBreak
expect UI_TS.txt_info text "升职成功"
press UI_TS.btnClose 1
expect UI_Break hidden
expect UI_Main.txt_total_lv text "11级·初级造型师"
expect UI_Main.txt_main_exp text "经验: 0/120"
expect UI_Main.txt_total_money text "60"
expect UI_Main.btn_lvup hidden
expect pref break_level 1
expect pref total_level 0

# The furnace: one level for cash, one for a video.
press UI_Main.btnDown 3
expect UI_Luzi shown
expect UI_Luzi.txt_level[0] text "当前等级: 1"
expect UI_Luzi.txt_need text "30"
press UI_Luzi.btnUp
expect UI_TS.txt_info text "升级成功"
press UI_TS.btnClose 1
expect UI_Luzi.txt_level[0] text "当前等级: 2"
press UI_Luzi.btnVideo
expect UI_Video.txt_info text "观看完整视频，升级电脑？"
press UI_Video.btnVideo
wait 0.1
expect UI_TS.txt_info text "升级成功"
press UI_TS.btnClose 1
expect UI_Luzi.txt_level[0] text "当前等级: 3"
press UI_Luzi.btnClose
expect UI_Main.txt_luzi_level text "等级: 3"
expect UI_Main.txt_total_money text "30"
expect pref luzi_level 2

# The attribute overview.
press UI_Main.btnAllValue
expect UI_Value shown
press UI_Value.btnClose
expect UI_Value hidden

# Wear the next piece, so the restart has a worn piece to keep.
press UI_Main.btnDaTie
press UI_Get.btnGet 2
wait 1.2
