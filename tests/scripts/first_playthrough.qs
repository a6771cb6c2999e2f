# A new player's first minutes: consent, the cover, the first forges ("造型") until the hair slot is
# filled, a swap, a break-down that brings the first level-up, and what the store holds afterwards.
# Run by CTest with --seed 7 --date 2026-12-23 --ads success on a fresh data folder; the pieces below
# are the ones that seed draws.

press UI_Logo.btnPress 1
expect pref has_agree 1
press UI_Cover.btnStart
wait 1.2
expect UI_Main shown
expect UI_Cover hidden
expect UI_Main.txt_total_lv text "1级·见习造型师"
expect UI_Main.txt_total_money text "10"
expect UI_Main.txt_total_power text "200"
expect UI_Main.txt_total_haoshi text "0"
expect UI_Main.txt_luzi_level text "等级: 1"
expect UI_Main.txt_main_exp text "经验: 0/20"
expect UI_Main.img_main_exp fill 0
expect UI_Main.txt_main_value[0] text "攻击: 0"
expect UI_Main.txt_task_info text "完成造型 <color=#FFE08AFF>( 0 / 30 )</color> 次"
expect UI_Main.btn_lvup hidden
expect UI_Main.btn_on shown
expect UI_Main.btn_off hidden
expect UI_Main.mainItemList[0].txt_name text "发型"
expect UI_Main.mainItemList[0].img_equip hidden
expect UI_Main.mainItemList[8].txt_name text "合同"

# The first piece: nothing of its type is worn, so it can be worn or broken down, not swapped.
press UI_Main.btnDaTie
expect UI_Get shown
expect UI_Main.txt_total_power text "199"
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】金丝眼镜"
expect UI_Get.imgEquipK[0].txt_equip_type text "眼镜"
expect UI_Get.imgEquipK[0].txt_equip_lv text "1级"
expect UI_Get.imgEquipK[0].img_info_value[3] shown
expect UI_Get.imgEquipK[0].img_info_value[4] hidden
expect UI_Get.imgEquipK[1] hidden
expect UI_Get.btn_fenjie shown
expect UI_Get.btn_equip shown
expect UI_Get.btn_change hidden
press UI_Get.btnGet 2
expect UI_Get hidden
expect UI_Main.mainItemList[7].txt_name hidden
expect UI_Main.mainItemList[7].img_equip shown
expect UI_Main.mainItemList[7].txt_equip_lv text "1级"
expect UI_Main.mainItemList[7].par_get shown
expect UI_Main.txt_main_exp text "经验: 1/20"
expect UI_Main.img_main_exp fill 0.05
expect UI_Main.txt_main_value[0] text "攻击: 8"
expect UI_Main.txt_task_info text "完成造型 <color=#FFE08AFF>( 1 / 30 )</color> 次"
expect pref total_exp 1
wait 1.2
expect UI_Main.mainItemList[7].par_get hidden

# Forge and wear until the hair slot fills.
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】斜纹领带"
press UI_Get.btnGet 2
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】乐福鞋"
press UI_Get.btnGet 2
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【普通款】白衬衫"
press UI_Get.btnGet 2
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】机械腕表"
press UI_Get.btnGet 2
expect UI_Main.mainItemList[0].img_equip hidden
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】干练短发"
press UI_Get.btnGet 2
expect UI_Main.mainItemList[0].txt_name hidden
expect UI_Main.mainItemList[0].img_equip shown
expect UI_Main.mainItemList[0].txt_equip_lv text "1级"
expect UI_Main.mainItemList[1].txt_name shown
expect UI_Main.txt_main_exp text "经验: 6/20"
expect UI_Main.txt_total_power text "194"

# A second tie: the worn one is shown beside it, and the equal attack shows no arrow.
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】真丝领带"
expect UI_Get.imgEquipK[1] shown
expect UI_Get.imgEquipK[1].txt_equip_name text "【地摊货】斜纹领带"
expect UI_Get.imgEquipK[0].img_info_value[0].txt_value text "攻击: 9"
expect UI_Get.imgEquipK[0].img_info_value[0].img_up hidden
expect UI_Get.imgEquipK[0].img_info_value[0].img_down hidden
expect UI_Get.btn_change shown
expect UI_Get.btn_equip hidden
press UI_Get.btnGet 1
expect UI_Get hidden
expect UI_Main.par_xishou shown
expect UI_Main.txt_main_exp text "经验: 16/20"
tap UI_Main.mainItemList[3]
expect UI_Info shown
expect UI_Info.imgEquipK.txt_equip_name text "【地摊货】真丝领带"
expect UI_Info.img_hun_kuang hidden
press UI_Info.btnClose
expect UI_Info hidden

# Before the first contract is won, the contract slot leads to where contracts are won: the
# school's contract challenge, opened over the school.
tap UI_Main.mainItemList[8]
expect UI_Info hidden
expect UI_Hun shown
press UI_Hun.btnClose
expect UI_School shown
press UI_School.btnClose
wait 1.2
expect UI_School hidden

# A second hair piece, broken down: the worn one stays, and the experience brings level 2.
press UI_Main.btnDaTie
expect UI_Get.imgEquipK[0].txt_equip_name text "【地摊货】干练短发"
expect UI_Get.btn_change shown
press UI_Get.btnGet 0
expect UI_Get hidden
expect UI_Main.txt_total_lv text "2级·见习造型师"
expect UI_Main.txt_main_exp text "经验: 0/30"
expect UI_Main.efx_skill_up shown
expect UI_Main.txt_task_info text "完成造型 <color=#FFE08AFF>( 8 / 30 )</color> 次"
expect UI_Main.btn_lvup hidden
wait 1.2
expect UI_Main.efx_skill_up hidden
expect UI_Main.par_xishou hidden

# Not enough done for the task: its button only says so.
press UI_Main.btnTask
expect UI_Reward hidden
expect pref task_index 0
expect UI_TS.txt_info text "任务还没完成，再加把劲！"
press UI_TS.btnClose 1

# The sound switch.
press UI_Main.btnSet 0
expect pref is_sound 0
expect UI_Main.btn_off shown
press UI_Main.btnSet 1
expect pref is_sound 1
expect UI_Main.btn_on shown

# What the store holds: six worn pieces in the order their slots were first filled, the swapped tie in
# the place of the old one, every arrival effect played.
expect pref total_power 192
expect pref total_level 1
expect pref total_exp 0
expect pref break_level 0
expect pref task_complete 8
expect pref EquipManager {"equip_list":[{"equip_lv":1,"equip_type":7,"equip_index":0,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0},{"equip_lv":1,"equip_type":3,"equip_index":0,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0},{"equip_lv":1,"equip_type":6,"equip_index":1,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0},{"equip_lv":1,"equip_type":2,"equip_index":0,"battle_index":-1,"buff_index":-1,"equip_quality":1,"is_new_get":0},{"equip_lv":1,"equip_type":4,"equip_index":0,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0},{"equip_lv":1,"equip_type":0,"equip_index":1,"battle_index":-1,"buff_index":-1,"equip_quality":0,"is_new_get":0}]}
