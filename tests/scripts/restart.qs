# A player who quits and comes back: the store is read again from disk, the game starts at its cover,
# and the day's free contract battle comes back only when the date has moved on. Run by CTest with
# --seed 7 --date 2026-12-23 --ads success.

press UI_Logo.btnPress 1
press UI_Cover.btnStart
wait 1.2
press UI_School.show
press UI_School.btnHunHuan
press UI_Hun.btnBattle 0
expect pref hun_free_battle 1
set pref total_money 777

restart
expect UI_Cover shown
expect UI_Main hidden
expect pref total_money 777
expect pref hun_free_battle 1
press UI_Cover.btnStart
wait 1.2
expect UI_Main.txt_total_money text "777"

# The date alone starts no new day: the game reads it at its next start.
date 2026-12-24
expect pref hun_free_battle 1
restart
expect pref hun_free_battle 0
expect pref day_time 396
