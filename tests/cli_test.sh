#!/usr/bin/env bash
# The program as players and tools meet it: first start, a broken table, a broken save, bad
# command lines and scripts, help and version, export and import of the save.
# usage: cli_test.sh QUEN ASSETS WORKDIR
set -uo pipefail
quen=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fails=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}
run() {  # run DATADIR SCRIPTTEXT [ARGS...] -> sets out, err, rc
  local data=$1 text=$2; shift 2
  printf '%b' "$text" > "$work/s.qs"
  out=$("$quen" --headless --data-dir "$data" --seed 1 --date 2026-12-23 "$@" --script "$work/s.qs" 2>"$work/err")
  rc=$?
  err=$(cat "$work/err")
}

# First start: the store holds exactly the fresh collections, today's day number and the reset values.
run "$work/fresh" 'dump\n'
check "first start exits 0" test "$rc" -eq 0
check "fresh equipment" grep -qF '"EquipManager":"{\"equip_list\":[]}"' <<<"$out"
check "fresh interns" grep -qF '"YaoManager":"{\"yao_shou_list\":[],\"yao_shou_battle_list\":[]}"' <<<"$out"
check "partners with need 0 opened" grep -qF '{\"partner_index\":0,\"partner_level\":0,\"partner_exp\":0,\"partner_open\":1}' <<<"$out"
check "day number of 12-23" grep -qF '"day_time":395' <<<"$out"
check "daily values reset" grep -qF '"hun_free_battle":0,"wuhun_star_lv":0,"wuhun_battle_count":0' <<<"$out"

# A table that breaks the format stops the start with one message naming the cell, exit status 2.
cp -r "$assets" "$work/mod"
python3 - "$work/mod/data/luzi.csv" <<'PY'
import sys
p = sys.argv[1]
lines = open(p, 'rb').read().split(b'\r\n')
cells = lines[4].split(b',')
cells[2] = b'abc'
lines[4] = b','.join(cells)
open(p, 'wb').write(b'\r\n'.join(lines))
PY
run "$work/broken" 'dump\n' --assets "$work/mod"
check "broken table exits 2" test "$rc" -eq 2
check "message names file, line and column" grep -qE 'data/luzi.csv line 5, column 3' <<<"$err"
check "nothing half-started" test -z "$out"

# A table that is a FIFO is refused at once, naming the file and why, as a broken one is.
cp -r "$assets" "$work/piped" && rm "$work/piped/data/enemy.csv" && mkfifo "$work/piped/data/enemy.csv"
out=$(timeout 20 "$quen" --headless --data-dir "$work/pipedata" --assets "$work/piped" 2>"$work/err"); rc=$?
check "a FIFO table exits 2" test "$rc" -eq 2
check "a FIFO table is named with why" grep -qF "data/enemy.csv: not a regular file but a FIFO" "$work/err"

# A save that is no file to read (a FIFO, a link to /dev/zero) is kept aside unread; the game starts.
for kind in fifo zero; do
  mkdir -p "$work/odd-$kind"
  if [ $kind = fifo ]; then mkfifo "$work/odd-$kind/prefs.json"; else ln -s /dev/zero "$work/odd-$kind/prefs.json"; fi
  printf '%b' 'expect pref total_money 10\nexpect UI_TS shown\n' > "$work/s.qs"
  timeout 20 "$quen" --headless --data-dir "$work/odd-$kind" --seed 1 --date 2026-12-23 --script "$work/s.qs" >/dev/null 2>"$work/err"
  check "a save that is a $kind: the game starts and tells" test $? -eq 0
  check "a save that is a $kind: kept aside" bash -c "compgen -G '$work/odd-$kind/prefs.json.bad-*' >/dev/null"
done

# A save behind a link pointing at nothing yet: the player is told, the save is made where it points,
# and the link stays.
mkdir -p "$work/linked" "$work/linked-real" && ln -s ../linked-real/prefs.json "$work/linked/prefs.json"
run "$work/linked" 'expect UI_TS shown\nset pref total_money 77\n'
check "a dangling link: the game starts and tells" test "$rc" -eq 0
check "a dangling link: the save is made where it points" grep -qF '"total_money":77' "$work/linked-real/prefs.json"
check "a dangling link: the link stays" test -L "$work/linked/prefs.json"

# A save file that does not parse is kept aside and the game starts on the backup or fresh.
mkdir -p "$work/badsave" && printf '{"total_money": 5' > "$work/badsave/prefs.json"
run "$work/badsave" 'expect pref total_money 10\n'
check "broken save: game starts" test "$rc" -eq 0
kept_aside() { compgen -G "$work/badsave/prefs.json.bad-*" >/dev/null; }
check "broken save kept aside" kept_aside

# A save nested far too deep for any writer is read as a broken one: kept aside, the game starts.
deep=$(python3 -c 'print("{\"total_money\":" + "[" * 70000 + "]" * 70000 + "}", end="")')
mkdir -p "$work/deepsave" && printf '%s' "$deep" > "$work/deepsave/prefs.json"
run "$work/deepsave" 'expect pref total_money 10\n'
check "deep save: game starts" test "$rc" -eq 0
check "deep save kept aside" bash -c "compgen -G '$work/deepsave/prefs.json.bad-*' >/dev/null"

# A start that changes nothing writes nothing: the save keeps its inode, the backup its bytes.
run "$work/still" 'dump\n'
ino=$(stat -c %i "$work/still/prefs.json") bak_ino=$(stat -c %i "$work/still/prefs.json.bak")
cp "$work/still/prefs.json.bak" "$work/still.bak"
run "$work/still" 'expect UI_Cover shown\n'
check "unchanged start: exits 0" test "$rc" -eq 0
check "unchanged start: the save is not rewritten" test "$(stat -c %i "$work/still/prefs.json")" = "$ino"
check "unchanged start: the backup is not replaced" test "$(stat -c %i "$work/still/prefs.json.bak")" = "$bak_ino"
check "unchanged start: the backup keeps its bytes" cmp -s "$work/still/prefs.json.bak" "$work/still.bak"

# Values of another kind are kept under <key>.bad before anything is written, and travel with an export.
mkdir -p "$work/kinds" && printf '{"total_money":"5000","EquipManager":{"equip_list":[]}}' > "$work/kinds/prefs.json"
run "$work/kinds" 'expect pref total_money 10\nexpect UI_TS shown\ndump\n'
check "values of another kind: the game starts and tells" test "$rc" -eq 0
check "values of another kind: the text is kept" grep -qF '"total_money.bad":"5000"' <<<"$out"
check "values of another kind: the object is kept" grep -qF '"EquipManager.bad":"{\"equip_list\":[]}"' <<<"$out"
"$quen" --data-dir "$work/kinds" --export-save "$work/kinds.json" >/dev/null 2>&1 &&
  "$quen" --data-dir "$work/kinds-moved" --import-save "$work/kinds.json" >/dev/null 2>"$work/err"
check "values of another kind: an import takes what was kept" grep -qF '"total_money.bad":"5000"' "$work/kinds-moved/prefs.json"

# Bad command lines and scripts are status 2; a failed expectation is status 1 naming the line.
"$quen" --headless --seed x >/dev/null 2>&1; check "bad --seed is 2" test $? -eq 2
"$quen" --headless --date 2026-02-30 >/dev/null 2>&1; check "bad --date is 2" test $? -eq 2
run "$work/s1" 'jump 3\n'; check "unknown command is 2" test "$rc" -eq 2
run "$work/s2" '\nexpect pref total_money 11\n'
check "failed expectation is 1" test "$rc" -eq 1
check "failure names line 2" grep -qF 'script line 2: expected pref total_money = 11; found 10' <<<"$err"

# Consent: accepting stores it and starts the ads SDK; the next start shows no consent and starts the
# SDK at once; refusing quits before anything after it runs.
run "$work/consent" 'expect UI_Logo shown\nexpect UI_Cover shown\npress UI_Logo.btnPress 1\nexpect UI_Logo hidden\nexpect pref has_agree 1\n'
check "accept: consent stored" test "$rc" -eq 0
check "accept: SDK started" grep -qF 'host: initGameSDK' <<<"$err"
run "$work/consent" 'expect UI_Logo hidden\nexpect UI_Cover shown\n'
check "restart: no consent" test "$rc" -eq 0
check "restart: SDK started at once" grep -qF 'host: initGameSDK' <<<"$err"
run "$work/refuse" 'press UI_Logo.btnPress 0\nexpect pref has_agree 1\n'
check "refuse: quits, nothing after it runs" test "$rc" -eq 0
check "refuse: the game quit" grep -qF '[quen] quit' <<<"$err"
check "refuse: no SDK" bash -c "! grep -qF 'host: initGameSDK' <<<\"\$1\"" _ "$err"

# A restart keeps everything a new player did in the first session (tests/scripts/new_player.qs).
"$quen" --headless --data-dir "$work/player" --seed 7 --date 2026-12-23 --ads success \
  --script "$(dirname "$0")/scripts/new_player.qs" >/dev/null 2>&1
check "first session ran" test $? -eq 0
run "$work/player" 'expect UI_Logo hidden\npress UI_Cover.btnStart\nwait 1.2\nexpect UI_Main.txt_total_lv text "11级·初级造型师"\nexpect UI_Main.txt_total_money text "30"\nexpect UI_Main.txt_luzi_level text "等级: 3"\nexpect UI_Main.txt_main_exp text "经验: 1/120"\nexpect UI_Main.mainItemList[3].txt_equip_lv text "10级"\nexpect UI_Main.mainItemList[3].par_get hidden\nexpect UI_Main.txt_task_info text "参加开会掰头 <color=#FFE08AFF>( 0 / 5 )</color> 次"\n'
check "restart keeps the first session" test "$rc" -eq 0
[ "$rc" -eq 0 ] || echo "$err"

# --version names the game and its version; --help gives every option its line.
version=$("$quen" --version); check "--version exits 0" test $? -eq 0
check "--version names the game" grep -qE '^Quen [0-9]+\.[0-9]+\.[0-9]+$' <<<"$version"
help=$("$quen" --help); check "--help exits 0" test $? -eq 0
for option in --data-dir --assets --fullscreen --windowed --font --headless --script --seed --date --ads \
              --debug --exit-after-first-frame --export-save --import-save --version --help; do
  check "--help tells $option" grep -qE "^  $option[ ,]" <<<"$help"
done

# Export writes the store exactly as `dump` prints it; an import into a fresh data folder restores the
# same game, and the restart check above holds on it too.
run "$work/player" 'dump\n'; dumped=$out
"$quen" --data-dir "$work/player" --export-save "$work/carried.json" >/dev/null 2>"$work/err"
check "export exits 0" test $? -eq 0
check "export is the dump" test "$(cat "$work/carried.json")" = "$dumped"
"$quen" --data-dir "$work/moved" --import-save "$work/carried.json" >"$work/out" 2>"$work/err"
check "import into a fresh folder exits 0" test $? -eq 0
check "a fresh folder keeps nothing before" bash -c "! compgen -G '$work/moved/prefs.json.before-import-*' >/dev/null"
run "$work/moved" 'dump\n'
check "the imported store is the exported one" test "$out" = "$dumped"
run "$work/moved" 'expect UI_Logo hidden\npress UI_Cover.btnStart\nwait 1.2\nexpect UI_Main.txt_total_money text "30"\nexpect UI_Main.txt_luzi_level text "等级: 3"\nexpect UI_Main.mainItemList[3].txt_equip_lv text "10级"\n'
check "the imported game plays on where it was left" test "$rc" -eq 0
[ "$rc" -eq 0 ] || echo "$err"

# An import over a save keeps that save beside it; a second import keeps the first import's state.
run "$work/over" 'set pref total_money 77\n'
"$quen" --data-dir "$work/over" --import-save "$work/carried.json" >"$work/out" 2>&1
check "import over a save exits 0" test $? -eq 0
kept=$(compgen -G "$work/over/prefs.json.before-import-*" | head -1)
check "the save before is kept" grep -qF '"total_money":77' "${kept:-/dev/null}"
check "the import says where" grep -qF "$kept" "$work/out"
run "$work/over" 'expect pref total_money 30\n'
check "the import replaced the save" test "$rc" -eq 0

# A file this game cannot read is refused with status 2 and one message; the save is untouched.
run "$work/guard" 'set pref total_money 55\n'
cp "$work/guard/prefs.json" "$work/guard.before"
refused_file() {  # refused_file NAME MESSAGE: imports $work/import.json
  "$quen" --data-dir "$work/guard" --import-save "$work/import.json" >/dev/null 2>"$work/err"
  local code=$?
  check "refused ($1): status 2" test "$code" -eq 2
  check "refused ($1): says why" grep -qF "$2" "$work/err"
  check "refused ($1): one line" test "$(wc -l < "$work/err")" -eq 1
  check "refused ($1): save untouched" cmp -s "$work/guard/prefs.json" "$work/guard.before"
}
refused() {  # refused NAME CONTENT MESSAGE
  printf '%s' "$2" > "$work/import.json"
  refused_file "$1" "$3"
}
refused "not JSON" '{"total_money":' 'not valid JSON'
refused "a list" '[{"total_money":1}]' 'not one JSON object'
refused "an unknown key" '{"total_money":1,"vip_level":9}' 'key "vip_level" is not one this game stores'
refused "an int as text" '{"total_money":"100"}' 'key "total_money" must be a 32-bit whole number'
refused "a fraction" '{"luzi_level":2.5}' 'key "luzi_level" must be a 32-bit whole number'
refused "a broken collection" '{"EquipManager":"{\"equip_list\":[{\"equip_lv\":\"x\"}]}"}' 'key "EquipManager" holds a collection its loader cannot read'
refused "a key twice" '{"total_money":1,"total_money":2}' 'key "total_money" is given twice'
refused "nested 70 000 levels deep" "$deep" 'not valid JSON: nested deeper than 64 levels'
refused "an empty object" '{}' 'it holds no value of this game'
refused "a worn list of five million pieces" "$(python3 -c 'print("{\"EquipManager\":\"{\\\"equip_list\\\":[" + ",".join(["{}"] * 5000000) + "]}\"}", end="")')" \
  'key "EquipManager" holds 5000000 pieces in equip_list'
printf '{"total_money":1}\0{"cheat_mode":1}' > "$work/import.json"
refused_file "bytes after a NUL" 'it holds a NUL byte'
rm -f "$work/import.json" && mkfifo "$work/import.json"
refused_file "a FIFO" 'is not a save of this game: not a regular file but a FIFO'
rm -f "$work/import.json" && ln -s /dev/zero "$work/import.json"
refused_file "a link to /dev/zero" 'not a regular file but a character device'
rm -f "$work/import.json"
check "refused imports keep nothing aside" bash -c "! compgen -G '$work/guard/prefs.json.before-import-*' >/dev/null"
"$quen" --data-dir "$work/guard" --import-save "$work/no-such.json" >/dev/null 2>&1
check "a missing file is 2" test $? -eq 2

# Export needs a save and a place to write it; the save commands run without the game.
"$quen" --data-dir "$work/nobody" --export-save "$work/x.json" >/dev/null 2>"$work/err"
check "export without a save is 2" test $? -eq 2
check "export without a save says so" grep -qF 'no save to export' "$work/err"
"$quen" --data-dir "$work/player" --export-save "$work/no/such/folder/x.json" >/dev/null 2>&1
check "export into a missing folder is 2" test $? -eq 2
"$quen" --data-dir "$work/player" --export-save "$work/x.json" --script "$work/s.qs" >/dev/null 2>&1
check "export with a script is 2" test $? -eq 2
"$quen" --data-dir "$work/player" --export-save >/dev/null 2>&1
check "export without a file is 2" test $? -eq 2

# One game per data folder. A game in its window (SDL's dummy video, so its frames keep the clock)
# holds the folder while it runs: a second start says so and ends, export and import are refused, and
# none of them touches the save. The kernel frees the folder when the game ends, a kill included.
run "$work/once" 'set pref total_money 21\n'
cp "$work/once/prefs.json" "$work/once.before"
held() { ! flock -n "$work/once" true; }
wait_held() { for _ in $(seq 100); do held && return 0; sleep 0.1; done; return 1; }
printf 'wait 4\nset pref total_money 42\n' > "$work/long.qs"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$quen" --data-dir "$work/once" --seed 1 --date 2026-12-23 \
  --script "$work/long.qs" >/dev/null 2>"$work/first.err" &
first=$!
check "a running game holds its data folder" wait_held
printf 'set pref total_money 99\n' > "$work/s.qs"
"$quen" --headless --data-dir "$work/once" --seed 1 --date 2026-12-23 --script "$work/s.qs" >/dev/null 2>"$work/err"
check "a second start exits 2" test $? -eq 2
check "a second start says the game is open" grep -qF '游戏已在运行' "$work/err"
"$quen" --data-dir "$work/once" --export-save "$work/once.json" >/dev/null 2>"$work/err"
check "export beside a running game is 2" test $? -eq 2
check "export beside a running game says why" grep -qF 'the game is running on' "$work/err"
check "export beside a running game writes nothing" test ! -e "$work/once.json"
"$quen" --data-dir "$work/once" --import-save "$work/carried.json" >/dev/null 2>"$work/err"
check "import beside a running game is 2" test $? -eq 2
check "the save is untouched by all three" cmp -s "$work/once/prefs.json" "$work/once.before"
wait "$first"
check "the first game runs to its end" test $? -eq 0
check "the first game's progress is kept" grep -qF '"total_money":42' "$work/once/prefs.json"
check "the folder is free once the game ends" bash -c "flock -n '$work/once' true"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$quen" --data-dir "$work/once" --seed 1 --date 2026-12-23 \
  --script "$work/long.qs" >/dev/null 2>&1 &
first=$!
wait_held && kill -9 "$first"; wait "$first" 2>/dev/null
run "$work/once" 'expect pref total_money 42\n'
check "a killed game leaves no lock behind" test "$rc" -eq 0

# A save this user may not read (mode 000) is left exactly as it is; the game starts from the backup
# and tells why in Chinese. Root reads any file, so as root the game runs as nobody for this.
as_player=()
[ "$(id -u)" -eq 0 ] && as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
mkdir -p "$work/sealed" && chmod 777 "$work/sealed"
printf '{"total_money":55}' > "$work/sealed/prefs.json"
printf '{"total_money":33}' > "$work/sealed/prefs.json.bak"
chmod 000 "$work/sealed/prefs.json" && chmod 666 "$work/sealed/prefs.json.bak"
printf 'expect pref total_money 33\nexpect UI_TS shown\nprint UI_TS.txt_info\n' > "$work/sealed.qs" && chmod 644 "$work/sealed.qs"
out=$("${as_player[@]}" "$quen" --headless --data-dir "$work/sealed" --seed 1 --date 2026-12-23 --script "$work/sealed.qs" 2>"$work/err")
rc=$?
check "an unreadable save: the game starts from the backup" test "$rc" -eq 0
[ "$rc" -eq 0 ] || cat "$work/err"
check "an unreadable save: told in Chinese" grep -qF '存档文件 prefs.json 没有读取权限，无法读取，文件原样保留；本次从备份恢复' <<<"$out"
check "an unreadable save: left as it is" test "$(stat -c '%a %s' "$work/sealed/prefs.json")" = "0 18"
check "an unreadable save: nothing kept aside" bash -c "! compgen -G '$work/sealed/prefs.json.bad-*' >/dev/null"

# A link that points at nothing beside a backup (the save was moved away, the link left) starts
# from that backup.
mkdir -p "$work/moved-away" && ln -s ../gone/prefs.json "$work/moved-away/prefs.json"
printf '{"total_money":64}' > "$work/moved-away/prefs.json.bak"
run "$work/moved-away" 'expect pref total_money 64\nexpect UI_TS shown\n'
check "a dangling link with a backup beside it starts from the backup" test "$rc" -eq 0

# The real file steps of one save, in the order that makes it durable: the temp file is synced, the
# backup made, the temp file renamed over the save, then the folder synced. (strace watches the
# program's own system calls; the unit tests can only watch a stand-in.)
if command -v strace >/dev/null; then
  run "$work/traced" 'set pref total_money 1\n'
  printf 'set pref total_money 2\n' > "$work/s.qs"
  strace -f -y -e trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat -o "$work/trace" \
    "$quen" --headless --data-dir "$work/traced" --seed 1 --date 2026-12-23 --script "$work/s.qs" >/dev/null 2>&1
  check "traced save exits 0" test $? -eq 0
  check "traced save is on disk" grep -qF '"total_money":2' "$work/traced/prefs.json"
  python3 - "$work/trace" "$work/traced" <<'PY'
import re, sys
trace, folder = sys.argv[1], sys.argv[2]
calls = [l.split(None, 1)[1].strip() for l in open(trace) if re.match(r'\d+\s+(fsync|fdatasync|rename|renameat2?|linkat?)\(', l)]
# The last save: from the last sync of a temp file of prefs.json to the folder's sync after it.
starts = [i for i, c in enumerate(calls) if re.match(r'f(data)?sync\(\d+<[^>]*/prefs\.json\.tmp-\d+-\d+>\)\s*= 0', c)]
if not starts:
    sys.exit("no synced temp file of prefs.json in the trace")
steps = calls[starts[-1]:]
temp = re.search(r'<([^>]*)>', steps[0]).group(1)
rename = next((i for i, c in enumerate(steps) if c.startswith('rename') and temp.split('/')[-1] in c
               and c.rstrip().endswith('= 0') and re.search(r'/prefs\.json"\)', c)), None)
if rename is None:
    sys.exit("the synced temp file is not renamed over prefs.json:\n" + "\n".join(steps))
backup = next((i for i, c in enumerate(steps) if c.startswith('rename') and 'prefs.json.bak"' in c), None)
if backup is None or backup > rename:
    sys.exit("the backup is not made before the rename:\n" + "\n".join(steps))
after = steps[rename + 1:]
if not any(re.match(r'f(data)?sync\(\d+<[^>]*/' + re.escape(folder.rstrip('/').split('/')[-1]) + r'>\)\s*= 0', c)
           for c in after):
    sys.exit("the folder is not synced after the rename:\n" + "\n".join(steps))
PY
  check "one save's real steps: temp synced, backup made, renamed, folder synced" test $? -eq 0
else
  echo "FAIL strace is missing (scripts/deps.sh installs it): the real file steps go unchecked"
  fails=$((fails + 1))
fi

exit $((fails > 0))
