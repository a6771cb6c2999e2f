# The chat game from the main screen: the loading, the first-time tip, a free first add and a second
# by video, a conversation with a choice, a won heart, five hearts and the ending question won by
# video, the settings panel, and a restart that keeps it all. Run by CTest with --seed 7 --date
# 2026-12-23 --ads success.

press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnDown 0
expect Game shown
expect Game.ui_load shown
shot chat_loading.png
wait 1
expect Game.ui_load hidden
expect UI_Game shown
expect pref is_first_game 1
shot chat_first_tip.png
press Game.btnTS

press UI_Game.btnDown 1
expect SpTalk[2] shown
shot chat_nearby.png
tap SpTalk[0].btn_add
expect Game.ui_ts/panel/txt_info text "好友添加成功！"
press Game.btnTS
expect pref is_first_add 1
tap SpTalk[0].btn_add
expect Game.ui_video shown
press Game.btnVideoAdd 1
wait 0.2
expect Game.ui_video hidden
press Game.btnTS

press UI_Game.btnDown 0
expect SpTalk[1].btn_message shown
expect SpTalk[0].img_xin[0] shown
expect SpTalk[0].img_xin[1] hidden
shot chat_friends.png
press UI_Set.btnOpen
shot chat_settings.png
press UI_Set.btnPress 1
expect pref is_sound 0
press UI_Set.btnPress 1
expect pref is_sound 1
press UI_Set.btnPress 0

# A conversation (seed 7 draws the hike of the team outing): lines come one a second until each
# choice; three right answers, on the second, first and second button, reach the narration and win
# a heart.
tap SpTalk[0].btn_message
expect UI_Talk shown
expect UI_Talk.txt_name text "许朵朵"
wait 4
expect UI_Talk.btn_select0 shown
expect UI_Talk.btn_select1/txt text "慢慢走，前面有个亭子，歇会儿再说。"
shot chat_talk.png
press UI_Talk.btnSelect 1
expect UI_Talk.btn_select0 hidden
wait 5
expect UI_Talk.btn_select0 shown
shot chat_talk_second_choice.png
press UI_Talk.btnSelect 0
wait 4
expect UI_Talk.btn_select0 shown
shot chat_talk_third_choice.png
press UI_Talk.btnSelect 1
wait 3
expect UI_Talk.img_ts shown
expect UI_Talk.img_ts/panel/txt_info text "下山的时候，她把自拍杆举得高高的。照片里，你们身后是满山的夕阳。"
shot chat_success.png
press UI_Talk.btnTS
expect UI_Talk hidden
expect pref friend_xin2 2
expect SpTalk[0].img_xin[1] shown

# A wrong answer (the performance review): her reply a second later, then the closing box of the
# failure, and the heart lost again.
tap SpTalk[0].btn_message
wait 4
expect UI_Talk.btn_select0/txt text "绩效看结果，不看加班时长，下半年换个打法。"
shot chat_wrong_choice.png
press UI_Talk.btnSelect 0
wait 1.1
expect SpSpeak[4].txt_speak text "道理我都懂。可你一开口就讲打法，好像我这半年白干了。"
expect UI_Talk.img_ts hidden
wait 1
expect UI_Talk.img_ts shown
expect UI_Talk.img_ts/panel/txt_info text "你似乎惹【许朵朵】生气了"
shot chat_failure.png
press UI_Talk.btnTS
expect pref friend_xin2 1
expect pref friend_open2 1

# Five hearts: the ending question, won by a video, shows the ending picture and marks her row.
press Game.btnBack
set pref friend_xin4 5
press UI_Main.btnDown 0
wait 1
tap SpTalk[1].btn_message
expect Game.ui_end shown
shot chat_ending_question.png
press Game.btnEnd 1
wait 0.2
expect Game.ui_end hidden
expect Game.ui_cg_end shown
expect pref friend_end4 1
shot chat_ending.png
press Game.btnCG_end
expect SpTalk[1].img_re_lian shown
expect SpTalk[0].img_re_lian hidden
tap SpTalk[1].btn_message
expect Game.ui_ts/panel/txt_info text "这个女孩已经对你无法自拔，去试试寻找别的女孩吧。"
press Game.btnTS
press Game.btnBack
expect UI_Main shown

# A restart keeps it all: the sound setting, the hearts, the ending and the rows it marked.
restart
expect UI_Cover shown
expect pref is_sound 1
expect pref friend_xin2 1
expect pref friend_open2 1
expect pref friend_end4 1
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnDown 0
wait 1
expect UI_Game shown
expect SpTalk[1].img_re_lian shown
expect SpTalk[0].img_re_lian hidden
tap SpTalk[1].btn_message
expect Game.ui_ts/panel/txt_info text "这个女孩已经对你无法自拔，去试试寻找别的女孩吧。"
