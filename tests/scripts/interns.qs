# A new player's interns: cash from three videos, three interns recruited (two paid, one by video)
# until the roster is full, the one with a spare copy promoted, interns sent to work up to the open
# places, a place and a slot bought by video, a place freed, and the working interns beside the
# player in the next battle. The seed draws a copy among the first three.
# quen-args: --seed 15
press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
press UI_Main.btnAdd 1
press UI_Video.btnVideo
wait 0.1
press UI_TS.btnClose 1
press UI_Main.btnAdd 1
press UI_Video.btnVideo
wait 0.1
press UI_TS.btnClose 1
press UI_Main.btnAdd 1
press UI_Video.btnVideo
wait 0.1
press UI_TS.btnClose 1
expect pref total_money 310

press UI_Main.btnDown 1
expect UI_Qiyu shown
expect UI_Qiyu.txt_get text "已获得 ( 0 / 3 )"
expect ImgYaoHead[2].img_video hidden
expect ImgYaoHead[3].img_video shown
expect UI_Qiyu.img_qiyu_place[0].img_add shown
expect UI_Qiyu.img_qiyu_place[1].img_video shown

# Three draws: paid, video, paid.
press UI_Qiyu.showChou
expect UI_Qiyu.txt_chou_need text "100"
press UI_Qiyu.btnChou 0
expect pref total_money 210
expect UI_Qiyu.efx_chou shown
expect UI_Qiyu.yao_layer hidden
wait 2
expect UI_Qiyu.efx_chou hidden
expect UI_Qiyu.txt_yao_name text "1级 复印小能手"
expect UI_Qiyu.txt_yao_info text "攻击+5%"
press UI_Qiyu.bntChou_ok
expect UI_Qiyu.txt_chou_need text "200"
press UI_Qiyu.btnChou 1
expect UI_Video.txt_info text "观看完整视频，招聘实习生？"
press UI_Video.btnVideo
wait 2.1
expect UI_Qiyu.txt_yao_name text "1级 蹭饭达人"
press UI_Qiyu.bntChou_ok
expect UI_Qiyu.txt_chou_need text "200"
expect pref total_money 210
press UI_Qiyu.btnChou 0
expect pref total_money 10
wait 2
expect UI_Qiyu.txt_yao_name text "1级 复印小能手"
press UI_Qiyu.bntChou_ok
expect pref chou_count 2
expect UI_Qiyu.txt_get text "已获得 ( 0 / 3 )"
press UI_Qiyu.btnChou 1
expect UI_TS.txt_info text "招聘名额不够，无法招聘实习生。"
press UI_TS.btnClose 1
press UI_Qiyu.btnChou_close
expect UI_Qiyu.txt_get text "已获得 ( 3 / 3 )"

# The first copy of 复印小能手 is promoted with the other one and 10 cash.
tap ImgYaoHead[0]
expect UI_YaoInfo shown
expect UI_YaoInfo.txt_yao_name text "1级 复印小能手"
expect UI_YaoInfo.txt_yao_need_num text "需要: 1 / 1"
expect UI_YaoInfo.txt_up_need_money text "10"
press UI_YaoInfo.btnUp
expect UI_TS.txt_info text "实习生升职成功！"
press UI_TS.btnClose 1
expect UI_YaoInfo.txt_yao_name text "2级 复印小能手"
expect UI_YaoInfo.txt_yao_info text "攻击+7%"
expect UI_YaoInfo.txt_yao_need_num text "需要: 0 / 2"
expect UI_YaoInfo.txt_up_need_money text "20"
expect pref total_money 0
expect UI_Qiyu.txt_get text "已获得 ( 2 / 3 )"
expect ImgYaoHead[0].txt_lv text "2级"

# To work: the first place takes the promoted intern; the second needs a place bought by video.
press UI_YaoInfo.btnBattle
expect UI_YaoInfo hidden
expect UI_Qiyu.img_qiyu_place[0].txt_info text "攻击+7%"
expect ImgYaoHead[0].txt_battle shown
tap ImgYaoHead[1]
expect UI_YaoInfo.txt_yao_name text "1级 蹭饭达人"
press UI_YaoInfo.btnBattle
expect UI_TS.txt_info text "无法工作，位置不够。"
press UI_TS.btnClose 1
press UI_YaoInfo.btnClose
tap UI_Qiyu.img_qiyu_place[2]
expect UI_Video.txt_info text "观看完整视频，增加工作位置？"
press UI_Video.btnVideo
wait 0.1
expect pref qiyu_place_open 2
tap ImgYaoHead[1]
press UI_YaoInfo.btnBattle
expect UI_Qiyu.img_qiyu_place[1].txt_info text "吸血+3%"
expect UI_Qiyu.img_qiyu_place[2].img_video shown

# A slot bought by video: the locked head opens and a new locked one follows it.
tap ImgYaoHead[3]
expect UI_Video.txt_info text "观看完整视频，增加招聘名额？"
press UI_Video.btnVideo
wait 0.1
expect pref yao_lan_count 4
expect UI_Qiyu.txt_get text "已获得 ( 2 / 4 )"
expect ImgYaoHead[3].img_video hidden
expect ImgYaoHead[4].img_video shown

# The first place freed: its intern stays in the roster without the working mark.
tap UI_Qiyu.img_qiyu_place[0]
expect UI_Qiyu.img_qiyu_place[0].img_add shown
expect ImgYaoHead[0].txt_battle hidden
expect ImgYaoHead[0].txt_lv text "2级"
press UI_Qiyu.btnClose
press UI_Main.btnDown 1
expect UI_Qiyu.img_qiyu_place[0].txt_info text "吸血+3%"
expect UI_Qiyu.img_qiyu_place[1].img_add shown
tap ImgYaoHead[0]
press UI_YaoInfo.btnBattle
expect UI_Qiyu.img_qiyu_place[1].txt_info text "攻击+7%"
press UI_Qiyu.btnClose

# The next battle shows both working interns beside the player.
press UI_Main.btnDaTie
press UI_Get.btnGet 2
press UI_Main.btnDown 4
press UI_Gk.btnBattle
expect UI_Battle.img_yao_our[0] shown
expect UI_Battle.img_yao_our[1] shown
expect UI_Battle.img_yao_our[2] hidden
expect UI_Battle.img_yao_our[0]/txt_lv text "1级"
expect UI_Battle.img_yao_our[1]/txt_lv text "2级"
expect UI_Battle.txt_yao_our_value text "吸血+3%\n攻击+7%\n"
