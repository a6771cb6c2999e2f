# Dialogs, the fade and small buttons on a 360 x 640 phone, run by tests/web/dialogs_test.mjs with
# ?seed=7&date=2026-12-23&ads=success. Each `where` or `print` line is one step of the test's plan,
# in order: the test touches, presses Escape, calls the page's back entry or records a value there
# while the script waits, and the lines after the wait check what it did.
press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.5
expect UI_Main shown

# Escape and the back entry close the recruit draw dialog, then the recruit screen.
press UI_Main.btnDown 1
press UI_Qiyu.showChou
expect UI_Qiyu/chou_layer shown
where UI_Qiyu/chou_layer/panel/btn_close
wait 1
expect UI_Qiyu/chou_layer hidden
expect UI_Qiyu shown
where UI_Qiyu/btn_close
wait 1
expect UI_Qiyu hidden
where Canvas/UI_Main/btn_datie
wait 1
expect UI_Main shown

# A tap on 招聘 during the fade back from 商学院 opens it once the fade ends.
press UI_School.show
wait 0.5
press UI_School.btnClose
where Canvas/UI_Main/menu_bar/btn_down1
wait 2
expect UI_Change hidden
expect UI_School hidden
expect UI_Qiyu shown
press UI_Qiyu.btnClose
wait 0.5

# The speed-up offer and its video stop the fight under them.
press UI_Main.btnDaTie
press UI_Get.btnGet 2
set pref speed_open 0
press UI_Main.btnDown 4
press UI_Gk.btnBattle
wait 1
press UI_Battle.btnSpeedOpen
wait 0.2
print UI_Battle.txt_round
wait 3
print UI_Battle.txt_round
expect UI_Video shown
press UI_Video.btnVideo
wait 1
expect UI_Video hidden
expect pref speed_open 1
print UI_Battle.txt_round
wait 4
print UI_Battle.txt_round
