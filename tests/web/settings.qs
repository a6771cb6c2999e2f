# The settings dialog by touch on a phone, run by tests/web/browser_test.mjs on a fresh slot. Each
# `where` prints a place the test acts on while the script waits (its plan: agree, start, settings,
# export by tap; import by tap with the file chooser answered twice, first a refused file, then a
# good one; replace by tap; back gesture), and the lines after each wait check what it did.
where Canvas/UI_Logo/panel/btn_agree
wait 0.5
where Canvas/UI_Cover/btn_start
wait 1.2
expect UI_Main shown
set pref total_money 321
where Canvas/UI_Main/btn_setting
wait 0.5
expect UI_Set shown
where Canvas/UI_Set/panel/btn_export
wait 0.5
expect UI_Set.txt_message text "存档已导出。"
where Canvas/UI_Set/panel/btn_import
wait 1
expect UI_Set.txt_message text "没有导入：存档里“total_money”的值不对。当前存档没有改动。"
expect UI_Set.confirm hidden
expect pref total_money 321
where Canvas/UI_Set/panel/btn_import
wait 1
expect UI_Set.confirm shown
expect UI_Set.txt_confirm_now text "当前存档\n1级\n见习造型师\n321\n1 - 1\n0 名"
where Canvas/UI_Set/confirm/panel/btn_yes
wait 0.5
expect UI_TS shown
expect pref total_money 4242
press UI_TS.btnClose 1
# The save from before the import comes back from the same dialog.
press UI_Set.btnOpen
expect UI_Set.kept_row shown
press UI_Set.btnSave 2
expect UI_Set.confirm shown
press UI_Set.btnConfirm 1
wait 0.5
press UI_TS.btnClose 1
expect pref total_money 321
# The back gesture closes the topmost dialog and the page stays.
press UI_Set.btnOpen
where Canvas/UI_Set/panel/btn_close
wait 1
expect UI_Set hidden
expect UI_Cover shown
