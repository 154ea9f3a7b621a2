# The editor in the real program under Xvfb, from an empty data folder:
# insert a note with an accented title, edit it, insert and conclude an
# activity, link a follower to it, paste a text with emoji from the X
# clipboard (they are dropped); the sheet files are read back after each
# confirmation.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
# An Italian keyboard, where è has a key of its own. A letter the keyboard
# has no key for is lent one by xdotool for each press and taken back at
# once: a program a moment late would read the press with the key gone.
setxkbmap it || fail "the X server took no Italian keyboard layout"

echo "editor: starting Varn on an empty data folder"
data="$work/share/Varn-data"
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
wait_pixels "$win" "$work/empty.png" "the first frame's header" 2 7 324632

# Today's date, its day number (day 1 is Monday 1 January 2018) and the
# conclusion note the program writes today.
today=$(date +%F)
day=$(( ($(date -u -d "$today" +%s) - $(date -u -d 2018-01-01 +%s)) / 86400 + 1 ))
months=(gen. feb. mar. apr. mag. giu. lug. ago. set. ott. nov. dic.)
note="Concluso, $(date -d "$today" +%-d) ${months[$(( $(date -d "$today" +%-m) - 1 ))]}"

# Entry colours of the menu's buttons.
INSERISCI=3774C5 MODIFICA=83868A CONCLUDI=429E5A COLLEGA=83868A

# Typed through the X test extension to the window under the pointer, as
# a keyboard would.
type_text() { xdotool type --delay 60 "$1"; }
type_keys() { xdotool key --delay 100 "$@"; }
# click_change X Y WxH+X+Y WHAT: a click at (X, Y) in the dialog; waits until
# the given region of the window shows its effect.
click_change() {
  screenshot "$win" "$work/before.png" || fail "$4: no screenshot of the window"
  dialog_click "$1" "$2"
  region_changed() { [ "$(changed_pixels "$work/before.png" "$work/after.png" "$1")" != "0" ]; }
  wait_shot "$win" "$work/after.png" region_changed "$3" || fail "$4: the region $3 did not change after the click at ($1, $2)"
}
# CONFERMA closes the dialog and saves the sheet at once: the files read
# back after it show that the program is back on the timeline.
confirm() { dialog_click 720 425; }

echo "editor: 1. inserting a note of 3 days titled \"Caffè pronto\""
# 1. A note of 3 days with an accented title, from a right click at (450, 300).
menu_entry 450 300 0 "$INSERISCI"
type_keys C a f f egrave space p r o n t o   # "Caffè pronto"
wait_typed 0 11 "the title"
click_change 340 395 40x40+320+405 "up: 3 days"
dialog_click 585 125   # nota
wait_pixel "$win" 585 125 FFFFFF "the nota box ticked"
confirm
start0=$(( day - 2 ))   # the column under x 450
wait_file_bytes "$data/data11.sch" "data11.sch after the insert" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n"
wait_file_bytes "$data/datat11.sch" "datat11.sch after the insert" 'Caff\350 pronto||||\r\n'
convert "$work/empty.png" -crop 240x36+405+288 +repage "$work/a.png"
bar_drawn() {
  convert "$work/note.png" -crop 240x36+405+288 +repage "$work/b.png"
  changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  awk -v n="$changed" 'BEGIN { exit !(n + 0 > 4000) }'
}
wait_shot "$win" "$work/note.png" bar_drawn ||
  fail "no bar on the timeline at (405..644, 288..323): $changed pixels changed"

echo "editor: 2. editing the note's title"
# 2. Edit it: the cursor stands behind the title.
menu_entry 450 300 0 "$MODIFICA"
type_text " ok"
wait_typed 0 14 "the edited title"
confirm
wait_file_bytes "$data/datat11.sch" "datat11.sch after the edit" 'Caff\350 pronto ok||||\r\n'
wait_file_bytes "$data/data11.sch" "data11.sch after the edit" "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n"

echo "editor: 3. inserting an activity of 2 days and concluding it"
# 3. An activity of 2 days from a right click at (850, 500), then concluded.
menu_entry 850 500 0 "$INSERISCI"
type_text "Lavoro"
wait_typed 0 5 "the activity's title"
confirm
start1=$(( day + 2 ))
wait_file_bytes "$data/data11.sch" "data11.sch after the second insert" \
  "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|1|-1|0|\r\n"
menu_entry 870 500 1 "$CONCLUDI"   # below MODIFICA
confirm
wait_file_bytes "$data/data11.sch" "data11.sch after the conclusion" \
  "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|6|-1|0|\r\n"
wait_file_bytes "$data/datat11.sch" "datat11.sch after the conclusion" "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\n"

echo "editor: 4. linking a follower to the concluded activity"
# 4. A follower of the concluded activity: it ends within four days, so the
# follower starts today, 41 pixels below the click.
menu_entry 870 500 0 "$COLLEGA"
type_text "Seguito"
wait_typed 0 6 "the follower's title"
confirm
wait_file_bytes "$data/data11.sch" "data11.sch after the link" \
  "$start0|$(( start0 + 2 ))|284|2|-1|0|\r\n$start1|$(( start1 + 1 ))|484|6|-1|0|\r\n$day|$(( day + 1 ))|541|1|1|0|\r\n"
wait_file_bytes "$data/datat11.sch" "datat11.sch after the link" "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\nSeguito||||\r\n"

echo "editor: 5. pasting two lines with emoji in them from the X clipboard"
# 5. Paste two lines put on the X clipboard into a new item's grid; the
# emoji in them are dropped.
clip=$'Riga \360\237\216\211uno\r\nRiga d\303\262e\360\237\230\200'
printf '%s' "$clip" | xclip -selection clipboard >/dev/null 2>&1
# xclip serves the clipboard from a process of its own once it holds it.
on_clipboard() { [ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null)" = "$clip" ]; }
wait_until "$WAIT_SECONDS" on_clipboard || fail "the text did not reach the X clipboard"
menu_entry 1050 150 0 "$INSERISCI"
dialog_click 300 200 3   # the popup
wait_pixel "$win" 310 206 3774C5 "INCOLLA in the popup"
dialog_click 330 200     # INCOLLA
wait_typed 1 7 "the pasted second line"
held_from=$(now_us)
confirm
wait_file_bytes "$data/datat11.sch" "datat11.sch after the paste" \
  "Caff\\350 pronto ok||||\r\nLavoro||||$note\r\nSeguito||||\r\nRiga uno|Riga d\\362e|||\r\n"
start3=$(( day + 4 ))
want="$start3|$(( start3 + 1 ))|134|1|-1|0|"$'\r'
last_line_is() { [ "$(tail -n 1 "$data/data11.sch")" = "$want" ]; }
wait_until "$WAIT_SECONDS" last_line_is || expect_eq "$(tail -n 1 "$data/data11.sch")" "$want" "the pasted item's data line"

echo "editor: closing the window"
close_and_wait "$build" "$win"
echo "editor: insert, edit, conclude, link and paste stored as typed"
