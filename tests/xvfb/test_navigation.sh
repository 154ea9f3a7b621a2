# The real program under Xvfb, driven with xdotool over sheets written here:
# the wheel and the arrow keys move the view and the home button brings it
# back, F2 shows sheet 2 with its numeral, the menu's SPOSTA and a click move
# an item, and a vertical drag is still there after F2 and F1.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Today's day number as the program counts: 1 January 2018 is day 1.
T=$(( ($(date -u -d "$(date +%F)" +%s) - $(date -u -d 2018-01-01 +%s)) / 86400 + 1 ))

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
win=$(wait_window 'Varn!') || fail "the window did not appear"
sleep 0.5
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove --window "$win" 900 600
sleep 0.3

shot() { sleep "${2:-0.4}"; screenshot "$win" "$work/$1.png"; }
differ() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" != "0" ]; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }
# Waits for the first line of a sheet's data file to read as expected.
wait_line() {
  local i
  for i in $(seq 60); do
    [ "$(head -n 1 "$data/$1" | tr -d '\r')" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 holds '$(head -n 1 "$data/$1" | tr -d '\r')', expected '$2'"
}

shot start
echo "navigation: the wheel, the Right arrow and the home button"
# The wheel turned away from the user shows earlier days.
xdotool click 4
shot wheel
differ start wheel || fail "the wheel did not move the view"
# Right arrow held for a moment.
xdotool keydown Right
sleep 0.3
xdotool keyup Right
shot arrow
differ wheel arrow || fail "the Right arrow did not move the view"
# Far enough from today for the home button, which scrolls back to today.
# Well past the 15 days the button needs, however many days the held arrow went.
for _ in $(seq 45); do xdotool click 4; sleep 0.02; done
shot far
differ start far || fail "the view did not move away from today"
xdotool mousemove --window "$win" 600 700 click 1
xdotool mousemove --window "$win" 900 600
shot home 2
same start home || fail "the home button did not bring the view back to today"

echo "navigation: F2 shows sheet 2"
# F2: sheet 2 with its numeral near the bottom left; the note is drawn where
# its file puts it.
note=$(pixel "$work/start.png" 760 335)
xdotool key F2
shot sheet2
expect_eq "$(pixel "$work/sheet2.png" 760 335)" "8282C8" "sheet 2's note"
[ "$note" != "8282C8" ] || fail "the note's colour was there before F2"
numeral=$(convert "$work/sheet2.png" -crop 30x22+5+693 +repage -fill black +opaque '#324632' -fill white -opaque '#324632' \
  -format '%[fx:mean*w*h]' info:)
awk -v n="$numeral" 'BEGIN { exit !(n >= 10) }' || fail "no numeral II in the header colour ($numeral pixels)"
before=$(convert "$work/start.png" -crop 30x22+5+693 +repage -fill black +opaque '#324632' -fill white -opaque '#324632' \
  -format '%[fx:mean*w*h]' info:)
awk -v n="$before" 'BEGIN { exit !(n < 1) }' || fail "a numeral was shown before F2"

echo "navigation: F1, then moving the bar with SPOSTA"
# Back on sheet 1: right click on the bar, SPOSTA (the fourth button), then
# a click on the third column, 500 pixels down.
xdotool key F1
sleep 0.3
xdotool mousemove --window "$win" 650 210 click 3
sleep 0.3
xdotool mousemove --window "$win" 700 318 click 1
sleep 0.3
xdotool mousemove --window "$win" 250 500 click 1
wait_line data11.sch "$((T - 4))|$((T - 3))|475|1|-1|0|"

echo "navigation: dragging the bar 60 pixels down"
# A vertical drag of the moved bar: 60 pixels down, saved once let go and
# its 300 ms hold has passed.
xdotool mousemove --window "$win" 300 485 mousedown 1
sleep 0.2
for y in 495 505 515 525 535 545; do xdotool mousemove --window "$win" 300 "$y"; sleep 0.06; done
sleep 0.2
xdotool mouseup 1
wait_line data11.sch "$((T - 4))|$((T - 3))|535|1|-1|0|"
xdotool mousemove --window "$win" 900 600
xdotool key F2
sleep 0.5
xdotool key F1
shot back 0.8
expect_eq "$(pixel "$work/back.png" 360 570)" "DCD232" "the dragged bar after F2 and F1"
wait_line data11.sch "$((T - 4))|$((T - 3))|535|1|-1|0|"

echo "navigation: closing the window"
close_window "$build" "$win"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
wait "$app" || fail "exit status $?"
app=
echo "navigation: wheel, arrows, home button, F2, move and drag as expected"
