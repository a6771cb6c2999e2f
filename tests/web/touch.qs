# A finger just beside the small "+" of the cash, on a 360 x 640 phone, still reaches it: run by
# tests/web/dialogs_test.mjs on a page of its own.
press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.5
where Canvas/UI_Main/top_bar/btn_add_money
wait 1
expect UI_Video shown
