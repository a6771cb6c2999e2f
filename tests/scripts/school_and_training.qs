# A player's visit to the school and the training: the school hub from its main-screen button, the
# free contract battle whose damage signs the first contract when the screen comes back, a second
# battle for a video that signs the second, the contract list; the colleagues with a refused and a given gift and five free
# gifts; then the training hub at overall level 10, a won battle paying one liquor and raising the
# star, an awakening, and ten liquor for a video. Run by CTest with --seed 7 --date 2026-12-23
# --ads success.

press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
set pref wuhun_value0 100000
set pref wuhun_value1 1000000

press UI_School.show
expect UI_School shown
press UI_School.btnHunHuan
expect UI_Hun.txt_hun_name text "实习合同"
expect UI_Hun.txt_damage text "0 / 1200"
expect UI_Hun.btn_battle shown
expect UI_Hun.btn_video_battle hidden
press UI_Hun.btnBattle 0
expect UI_Hun hidden
expect UI_Battle shown
expect pref hun_free_battle 1
wait 60
expect UI_Battle.ui_lose_hun shown
press UI_Battle.btnResult 1
expect UI_Hun shown
expect UI_TS.txt_info text "获得 实习合同"
expect pref hun_level 1
expect pref hun_damage 0
expect UI_Hun.txt_damage text "0 / 2万"
expect UI_Hun.txt_hun_name text "劳务合同"
expect UI_Hun.btn_battle hidden
expect UI_Hun.btn_video_battle shown
expect UI_Hun.txt_no_free shown
press UI_TS.btnClose 1

press UI_Hun.btnBattle 1
expect UI_Video.txt_info text "观看完整视频，获得合同挑战机会？"
press UI_Video.btnVideo
wait 0.1
expect UI_Battle shown
wait 60
press UI_Battle.btnResult 1
expect UI_Hun shown
expect UI_TS.txt_info text "获得 劳务合同"
expect pref hun_level 2
press UI_TS.btnClose 1

press UI_Hun.btnReward
expect UI_HunReward shown
expect UI_HunReward.img_hun_info[0].txt_get shown
expect UI_HunReward.img_hun_info[0].txt_value[0] text "攻击: 20"
expect UI_HunReward.img_hun_info[1].txt_get shown
expect UI_HunReward.img_hun_info[2].txt_no shown
expect UI_HunReward.img_hun_info[5].txt_no shown
expect UI_HunReward.img_hun_info[5].value_layer hidden
press UI_HunReward.btnClose
press UI_Hun.btnClose

press UI_School.btnPartner
expect UI_Partner shown
expect UI_Partner.img_partner[1].txt_open text "开启条件\n开会掰头3 - 1"
press ImgPartner.btnPress 0
expect UI_Partner.friend_layer shown
expect UI_Partner.txt_name text "前台小美"
press UI_Partner.btnFriend 1
expect UI_TS.txt_info text "能力石不足\n【工作】有几率获得"
press UI_TS.btnClose 1
set pref total_haoshi 1
press UI_Partner.btnFriend 1
expect pref total_haoshi 0
expect UI_Partner.txt_exp text "1 / 10"
press UI_Partner.btnFriend 2
expect UI_Video.txt_info text "观看完整视频，免费赠送5次？"
press UI_Video.btnVideo
wait 0.1
expect UI_Partner.txt_exp text "6 / 10"
press UI_Partner.btnFriend 0
press ImgPartner.btnPress 3
expect UI_Video.txt_info text "观看完整视频，开启此同事？"
press UI_Video.btnVideo
wait 0.1
expect UI_Partner.img_partner[3].img_open hidden
expect UI_Partner.img_partner[3].txt_buff text "吸血+3%"
press UI_Partner.btnClose
press UI_School.btnClose
wait 1.2
expect UI_School hidden

set pref break_level 1
press UI_Main.btnDown 2
wait 1.2
expect UI_Train shown
press UI_Train.btnWuHun
expect UI_WuHun.txt_train_count text "今日次数: 0 / 5"
press UI_WuHun.btnBattle
expect pref wuhun_battle_count 1
wait 60
expect UI_Battle.ui_wuhun_win shown
expect UI_Battle.txt_whuhun_get text "+ 1"
expect pref total_yulu 1
press UI_Battle.btnResult 0
expect pref wuhun_star_lv 1
expect UI_WuHun shown
expect UI_WuHun.img_star_show[0] shown
expect UI_WuHun.img_star_show[1] hidden
expect UI_WuHun.txt_train_count text "今日次数: 1 / 5"

press UI_WuHun.btnPage 1
expect UI_WuHun.txt_yulu_num text "1"
press UI_WuHun.btnMake
expect UI_WuHun.btn_jiaoguan hidden
wait 2
expect UI_WuHun.btn_jiaoguan shown
expect pref total_yulu 0
expect UI_WuHun.txt_yulu_num text "0"
press UI_TS.btnClose 1
press UI_WuHun.btnMake
expect UI_Video.txt_info text "观看完整视频，获得10个茅台？"
press UI_Video.btnVideo
wait 0.1
expect pref total_yulu 10
expect UI_WuHun.txt_yulu_num text "10"
press UI_WuHun.btnClose
press UI_Train.btnClose
wait 1.2
expect UI_Main shown
