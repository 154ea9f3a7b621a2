# Error texts in the real program under Xvfb: with sheet 2's data file a link
# to nothing, F2 shows ERRORE 005 on its dark plate over the timeline last
# shown, and so does CONFERMA of a new item there, with the dialog and what
# was typed in it still on screen under it. Nothing is written over the link.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

data="$work/share/Varn-data"
mkdir -p "$data"
ln -s "$work/unmounted/data12.sch" "$data/data12.sch"
INSERISCI=3774C5
PLATE=141414  # left of the text, on the plate

echo "error text: starting Varn with sheet 2's data file a link to nothing"
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
wait_pixels "$win" "$work/timeline.png" "the first frame's header" 2 7 324632

# plate_over SHOT BASE: the plate at (20, 20), and away from it the frame
# shown before.
plate_over() {
  pixels_are "$1" 17 22 "$PLATE" 17 30 "$PLATE" || return 1
  [ "$(changed_pixels "$2" "$1" 1000x600+200+100)" = "0" ]
}

echo "error text: F2 shows ERRORE 005 over the timeline"
xdotool key F2
wait_shot "$win" "$work/f2.png" plate_over "$work/f2.png" "$work/timeline.png" ||
  fail "no plate at (20, 20) over the timeline after F2:$(pixels_seen "$work/f2.png" 17 22 "$PLATE")"
lit=$(convert "$work/f2.png" -crop 60x12+20+20 +repage -colorspace gray -threshold 75% -format '%[fx:round(mean*w*h)]' info:)
awk -v n="$lit" 'BEGIN { exit !(n >= 30) }' || fail "the text on the plate has $lit bright pixels"
plate_gone() { ! pixels_are "$1" 17 22 "$PLATE"; }
numeral() { colour_count "$1" 30x22+5+693 324632; }
# Then sheet 2, empty, with its numeral II at the bottom left.
sheet2_shown() { plate_gone "$1" && [ "$(numeral "$1")" -gt 0 ]; }
wait_shot "$win" "$work/sheet2.png" sheet2_shown "$work/sheet2.png" ||
  fail "no sheet 2 without the plate after its two seconds"

echo "error text: CONFERMA of a new item on sheet 2"
menu_entry 450 300 0 "$INSERISCI"
xdotool type --delay 60 "prova"
wait_typed 0 4 "the text typed"
cp "$work/typed.png" "$work/dialog_typed.png"
dialog_click 720 425
# During the two seconds: the plate, and the dialog with "prova" under it.
confirm_error() {
  pixels_are "$1" 17 22 "$PLATE" 210 480 323232 && cell_lit "$1" 0 0 && cell_lit "$1" 0 4
}
wait_shot "$win" "$work/confirm.png" confirm_error "$work/confirm.png" ||
  fail "no plate over the dialog with its text after CONFERMA:$(pixels_seen "$work/confirm.png" 17 22 "$PLATE" 210 480 323232)"
wait_shot "$win" "$work/after.png" plate_gone "$work/after.png" || fail "the plate stayed after CONFERMA"

# Back on sheet 1, whose exit save goes through.
xdotool key F1
# Its numeral I, where sheet 2 showed II.
numeral2=$(numeral "$work/sheet2.png")
numeral_i() { local n; n=$(numeral "$1") && [ "$n" -gt 0 ] && [ "$n" -lt "$numeral2" ]; }
wait_shot "$win" "$work/sheet1.png" numeral_i "$work/sheet1.png" || fail "F1 did not bring sheet 1 back"
close_and_wait "$build" "$win"
[ -L "$data/data12.sch" ] || fail "data12.sch is no longer a link"
[ ! -e "$work/unmounted" ] || fail "something was written where the link leads"
[ ! -e "$data/datat12.sch" ] || fail "a text file of sheet 2 was written beside its unreadable data file"
echo "error text: readable over the timeline and the dialog, nothing written"
