# The real program under Xvfb, driven with xdotool over sheets written here:
# the wheel and the arrow keys move the view and the home button brings it
# back, F2 shows sheet 2 with its numeral, the menu's SPOSTA and a click move
# an item, and a vertical drag is still there after F2 and F1.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Today's day number as the program counts: 1 January 2018 is day 1.
today=$(date +%F)
T=$(( ($(date -u -d "$today" +%s) - $(date -u -d 2018-01-01 +%s)) / 86400 + 1 ))

data="$work/share/Varn-data"
mkdir -p "$data" "$work/prog"
# Sheet 1: an activity over today and tomorrow, 200 pixels down.
printf '%d|%d|200|1|-1|0|\r\n' "$T" $((T + 1)) >"$data/data11.sch"
printf 'prova||||\r\n' >"$data/datat11.sch"
# Sheet 2: a note over the same days, 300 pixels down.
printf '%d|%d|300|2|-1|0|\r\n' "$T" $((T + 1)) >"$data/data12.sch"
printf 'secondo||||\r\n' >"$data/datat12.sch"

echo "navigation: starting Varn on two sheets"
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove --window "$win" 900 600
wait_pixels "$win" "$work/start.png" "the first frame: the header and sheet 1's bar" 2 7 324632 650 215 DCD232

# A click lands where the pointer is when the program gets to it: each one
# below waits for what it does before the pointer moves on.
differs_from() { ! same_shot "$work/$1.png" "$2"; }
same_as() { same_shot "$work/$1.png" "$2"; }
# home_shown FILE.png: the home button, a bluish house, at the bottom middle
# (the ground, the lines and today's column have no blue in them).
home_shown() {
  [ "$(convert "$1" -crop 30x30+585+685 +repage -fx '(b-r)>0.01' -format '%[fx:round(mean*w*h)]' info:)" -gt 20 ]
}

echo "navigation: the wheel, the Right arrow and the home button"
# The wheel turned away from the user shows earlier days.
xdotool click 4
wait_shot "$win" "$work/wheel.png" differs_from start "$work/wheel.png" || fail "the wheel did not move the view"
# The Right arrow, held until the view has moved: the program steps a day
# each frame it finds the key down.
xdotool keydown Right
moved=0
wait_shot "$win" "$work/arrow.png" differs_from wheel "$work/arrow.png" && moved=1
xdotool keyup Right
[ "$moved" = 1 ] || fail "the Right arrow did not move the view"
# Far enough from today for the home button, which scrolls back to today:
# past the 15 days the button needs, however many days the held arrow went.
# The first frame 300 ms after the wheel's last step forgets the mouse's
# presses, so each press below waits for that first; one given while a busy
# machine kept the program from its frames is lost, and given again.
# A right click at (900, 600) opens the insert menu there: its frame has
# every wheel step before it, so the view it shows stays. As long as it
# shows no home button, the wheel turns on.
insert_menu() { screenshot "$win" "$1" && pixels_are "$1" 910 606 3774C5; }
xdotool click --repeat 45 --delay 20 4
for turn in $(seq 20); do
  sleep 0.5
  opened=0
  for _ in 1 2 3 4; do
    xdotool mousemove --window "$win" 900 600 click 3
    wait_until 5 insert_menu "$work/far.png" && { opened=1; break; }
  done
  [ "$opened" = 1 ] || wait_until "$WAIT_SECONDS" insert_menu "$work/far.png" ||
    fail "no insert menu at (900, 600) after the wheel:$(pixels_seen "$work/far.png" 910 606 3774C5)"
  home_shown "$work/far.png" && break
  [ "$turn" -lt 20 ] || fail "no home button after the view was turned 45 days back and 95 more"
  xdotool click --repeat 5 --delay 20 4
done
differs_from start "$work/far.png" || fail "the view did not move away from today"
# The home button also closes the menu.
click_home() { xdotool mousemove --window "$win" 600 700 click 1; }
home_taken() { screenshot "$win" "$1" && ! home_shown "$1"; }
click_home
for _ in 1 2 3; do
  wait_until 5 home_taken "$work/taken.png" && break
  click_home
done
wait_until "$WAIT_SECONDS" home_taken "$work/taken.png" || fail "the home button did not take the click"
xdotool mousemove --window "$win" 900 600
wait_shot "$win" "$work/home.png" same_as start "$work/home.png" || fail "the home button did not bring the view back to today"

echo "navigation: F2 shows sheet 2"
# F2: sheet 2 with its numeral near the bottom left; the note is drawn where
# its file puts it.
note=$(pixel "$work/start.png" 760 335)
[ "$note" != "8282C8" ] || fail "the note's colour was there before F2"
xdotool key F2
wait_pixels "$win" "$work/sheet2.png" "sheet 2's note" 760 335 8282C8
numeral=$(colour_count "$work/sheet2.png" 30x22+5+693 324632)
awk -v n="$numeral" 'BEGIN { exit !(n >= 10) }' || fail "no numeral II in the header colour ($numeral pixels)"
before=$(colour_count "$work/start.png" 30x22+5+693 324632)
awk -v n="$before" 'BEGIN { exit !(n < 1) }' || fail "a numeral was shown before F2"

echo "navigation: F1, then moving the bar with SPOSTA"
# Back on sheet 1: right click on the bar, SPOSTA (the fourth button), then
# a click on the third column, 500 pixels down.
xdotool key F1
wait_pixels "$win" "$work/sheet1.png" "sheet 1's bar after F1" 650 215 DCD232
xdotool mousemove --window "$win" 650 210 click 3
wait_pixels "$win" "$work/menu.png" "SPOSTA in the bar's menu" 660 318 83868A
xdotool mousemove --window "$win" 700 318 click 1
menu_gone() { ! pixels_are "$1" 660 318 83868A; }
wait_shot "$win" "$work/moving.png" menu_gone "$work/moving.png" || fail "the menu stayed after SPOSTA"
xdotool mousemove --window "$win" 250 500 click 1
wait_line "$data/data11.sch" 1 "$((T - 4))|$((T - 3))|475|1|-1|0|" "the bar moved with SPOSTA"

echo "navigation: dragging the bar 60 pixels down"
# A vertical drag of the moved bar (its body runs 42 rows below its top):
# 60 pixels down, saved once let go and its 300 ms hold has passed. The
# press shows the bar's info box, right of the bar; each step waits for the
# bar's bottom to follow the pointer.
screenshot "$win" "$work/undragged.png" || fail "no screenshot of the window"
xdotool mousemove --window "$win" 300 485 mousedown 1
info_box() { [ "$(changed_pixels "$work/undragged.png" "$1" 30x20+385+525)" != "0" ]; }
if ! wait_shot "$win" "$work/pressed.png" info_box "$work/pressed.png"; then
  xdotool mouseup 1
  fail "the press on the bar showed no info box"
fi
for y in 495 505 515 525 535 545; do
  xdotool mousemove --window "$win" 300 "$y"
  if ! wait_shot "$win" "$work/drag.png" pixels_are "$work/drag.png" 360 $(( y + 32 )) DCD232; then
    xdotool mouseup 1
    fail "the bar did not follow the pointer to $y:$(pixels_seen "$work/drag.png" 360 $(( y + 32 )) DCD232)"
  fi
done
xdotool mouseup 1
wait_line "$data/data11.sch" 1 "$((T - 4))|$((T - 3))|535|1|-1|0|" "the dragged bar"
xdotool mousemove --window "$win" 900 600
xdotool key F2
wait_pixels "$win" "$work/sheet2.png" "sheet 2's note" 760 335 8282C8
xdotool key F1
wait_pixels "$win" "$work/back.png" "the dragged bar after F2 and F1" 360 570 DCD232
expect_eq "$(head -n 1 "$data/data11.sch" | tr -d '\r')" "$((T - 4))|$((T - 3))|535|1|-1|0|" "data11.sch after F2 and F1"

echo "navigation: closing the window"
close_and_wait "$build" "$win"
echo "navigation: wheel, arrows, home button, F2, move and drag as expected"
