# The editor in the real program under Xvfb, from an empty data folder:
# insert a note with an accented title, edit it, insert and conclude an
# activity, link a follower to it, paste a text with emoji from the X
# clipboard (they are dropped); the sheet files are read back after each
# confirmation.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

echo "editor: starting Varn on an empty data folder"
data="$work/share/Varn-data"
start_varn "$build" "$work"
win=$(wait_window 'Varn!') || fail "the window did not appear"
sleep 0.7

# Today's day number (day 1 is Monday 1 January 2018) and the conclusion
# note the program writes today.
today=$(python3 -c 'import datetime; print((datetime.date.today() - datetime.date(2018, 1, 1)).days + 1)')
note=$(python3 -c 'import datetime; d = datetime.date.today(); m = "gen. feb. mar. apr. mag. giu. lug. ago. set. ott. nov. dic.".split(); print("Concluso, %d %s" % (d.day, m[d.month - 1]))')

click() {  # click X Y [BUTTON]
  xdotool mousemove --window "$win" "$1" "$2"
  sleep 0.1
  xdotool click --window "$win" "${3:-1}"
  sleep 0.25
}
# The menu's entry K (0 = top) after a right click at (X, Y).
menu_entry() {
  click "$1" "$2" 3
  sleep 0.2
  click $(( $1 + 30 )) $(( $2 + 6 + 34 * $3 ))
  sleep 0.5  # the dialog ignores clicks for 300 ms after it opens
}
# Typed through the X test extension to the window under the pointer, as
# a keyboard would.
type_text() { xdotool type --delay 60 "$1"; sleep 0.4; }
# Keys by their names, for a letter the keyboard has no key for: xdotool
# lends it one for each press.
type_keys() { xdotool key --delay 100 "$@"; sleep 0.4; }
confirm() { click 720 425; sleep 0.6; }
expect_file() {  # FILE EXPECTED-BYTES(printf format) WHAT
  local want
  want=$(printf "$2" | od -An -c)
  expect_eq "$(od -An -c <"$1")" "$want" "$3"
}

screenshot "$win" "$work/empty.png"

echo "editor: 1. inserting a note of 3 days titled \"Caffè pronto\""
# 1. A note of 3 days with an accented title, from a right click at (450, 300).
menu_entry 450 300 0
type_keys C a f f egrave space p r o n t o   # "Caffè pronto"
click 340 395   # up: 3 days
click 585 125   # nota
confirm
start0=$(( today - 2 ))   # the column under x 450
expect_file "$data/data11.sch" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n" "data11.sch after the insert"
expect_file "$data/datat11.sch" 'Caff\350 pronto||||\r\n' "datat11.sch after the insert"
sleep 0.3
screenshot "$win" "$work/note.png"
convert "$work/empty.png" -crop 240x36+405+288 +repage "$work/a.png"
convert "$work/note.png" -crop 240x36+405+288 +repage "$work/b.png"
changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
awk -v n="$changed" 'BEGIN { exit !(n + 0 > 4000) }' || fail "no bar on the timeline at (405..644, 288..323): $changed pixels changed"

echo "editor: 2. editing the note's title"
# 2. Edit it: the cursor stands behind the title.
menu_entry 450 300 0
type_text " ok"
confirm
expect_file "$data/datat11.sch" 'Caff\350 pronto ok||||\r\n' "datat11.sch after the edit"
expect_file "$data/data11.sch" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n" "data11.sch after the edit"

echo "editor: 3. inserting an activity of 2 days and concluding it"
# 3. An activity of 2 days from a right click at (850, 500), then concluded.
menu_entry 850 500 0
type_text "Lavoro"
confirm
start1=$(( today + 2 ))
expect_file "$data/data11.sch" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|1|-1|0|\r\n" \
  "data11.sch after the second insert"
menu_entry 870 500 1   # CONCLUDI, below MODIFICA
confirm
expect_file "$data/data11.sch" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|6|-1|0|\r\n" \
  "data11.sch after the conclusion"
expect_file "$data/datat11.sch" "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\n" "datat11.sch after the conclusion"

echo "editor: 4. linking a follower to the concluded activity"
# 4. A follower of the concluded activity: it ends within four days, so the
# follower starts today, 41 pixels below the click.
menu_entry 870 500 0   # COLLEGA
type_text "Seguito"
confirm
expect_file "$data/data11.sch" \
  "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|6|-1|0|\r\n$today|$(( today + 1 ))|541|1|1|0|\r\n" \
  "data11.sch after the link"
expect_file "$data/datat11.sch" "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\nSeguito||||\r\n" "datat11.sch after the link"

echo "editor: 5. pasting two lines with emoji in them from the X clipboard"
# 5. Paste two lines put on the X clipboard into a new item's grid; the
# emoji in them are dropped.
printf 'Riga \360\237\216\211uno\r\nRiga d\303\262e\360\237\230\200' | xclip -selection clipboard
sleep 0.3
menu_entry 1050 150 0
click 300 200 3   # the popup
click 330 200     # INCOLLA
sleep 0.3
confirm
expect_file "$data/datat11.sch" \
  "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\nSeguito||||\r\nRiga uno|Riga d\\362e|||\r\n" "datat11.sch after the paste"
start3=$(( today + 4 ))
tail_line=$(tail -n 1 "$data/data11.sch")
expect_eq "$tail_line" "$start3|$(( start3 + 1 ))|134|1|-1|0|"$'\r' "the pasted item's data line"

echo "editor: closing the window"
close_window "$build" "$win"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
wait "$app" || fail "exit status $?"
echo "editor: insert, edit, conclude, link and paste stored as typed"
