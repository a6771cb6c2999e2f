# A new player's first visit on a phone, run by tests/web/browser_test.mjs with
# ?seed=7&date=2026-12-23&ads=success. Each `where` prints a place the test touches (or notes) while
# the script waits; the lines after the wait check what the finger did. The test's plan lists the
# `where` lines in order: refuse (noted), agree, start, forge, wear (tapped), roster (noted, dragged,
# noted).
where Canvas/UI_Logo/panel/btn_refuse
where Canvas/UI_Logo/panel/btn_agree
wait 1.5
expect UI_Cover shown
where Canvas/UI_Cover/btn_start
wait 1.5
expect UI_Main shown
expect UI_Main/txt_key_hint hidden
expect pref total_power 200
where Canvas/UI_Main/btn_datie
wait 1.5
expect UI_Get shown
expect pref total_power 199
where Canvas/UI_Get/panel/btn_equip
wait 1.5
expect UI_Get hidden

# The roster by finger: enough recruit slots that it scrolls.
set pref yao_lan_count 15
press UI_Main.btnDown 1
wait 1
expect UI_Qiyu shown
where UI_Qiyu/roster/yao_content
where UI_Qiyu/roster
wait 3
where UI_Qiyu/roster/yao_content
press UI_Qiyu.btnClose
wait 1.2

# A battle, a recruit and a chat, by script.
press UI_Main.btnDaTie
press UI_Get.btnGet 2
# The battle at the speed a player buys, so it takes fewer frames.
set pref speed_open 1
set pref battle_speed 3
press UI_Main.btnDown 4
expect UI_Gk shown
press UI_Gk.btnBattle
wait 14
expect UI_Battle.ui_win shown
press UI_Battle.btnResult 0
expect pref small_gk_index 1
press UI_Main.btnAdd 1
press UI_Video.btnVideo
wait 0.1
press UI_TS.btnClose 1
press UI_Main.btnDown 1
press UI_Qiyu.showChou
press UI_Qiyu.btnChou 0
wait 2
press UI_Qiyu.bntChou_ok
press UI_Qiyu.btnChou_close
expect pref chou_count 1
press UI_Qiyu.btnClose
wait 1.2
press UI_Main.btnDown 0
wait 1
press Game.btnTS
press UI_Game.btnDown 1
tap SpTalk[0].btn_add
expect Game.ui_ts/panel/txt_info text "好友添加成功！"
press Game.btnTS
expect pref is_first_add 1
press Game.btnBack
wait 1.2
dump
