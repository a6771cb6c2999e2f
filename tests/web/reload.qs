expect UI_Logo hidden
expect UI_Cover shown
expect pref small_gk_index 1
expect pref chou_count 1
expect pref is_first_add 1
dump
