# The repair message on a desktop that cannot show SDL's message box (its X11
# box needs a core font that a bare X server lacks): the program shows the
# text in its own window, repairs nothing until a click, then goes on.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

if [ -n "$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null)" ]; then
  echo "message box: skipped: this X server has the core fonts SDL's box needs; the program's own box is not reached here"
  exit 77
fi

data="$work/share/Varn-data"
mkdir -p "$data"
printf '3000|3002|200|1|-1|0|\r\n' >"$data/data11.sch"
printf 'Riu\001nione||||\r\n' >"$data/datat11.sch"

# panel_pixels FILE.png: how many pixels have the colour of the box's panel.
panel_pixels() { convert "$1" -fill black +opaque '#F0F0F0' -fill white -opaque '#F0F0F0' -format '%[fx:round(mean*w*h)]' info:; }

echo "message box: a damaged text file at start-up, on a desktop without the box's fonts"
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
shown=0
panel_shown() { shown=$(panel_pixels "$1") && [ "$shown" -gt 20000 ]; }
wait_shot "$win" "$work/box.png" panel_shown "$work/box.png" || fail "no message panel in the window ($shown pixels)"
echo "   the window shows a panel of $shown pixels"
lit=$(convert "$work/box.png" -crop 400x60+400+320 +repage -negate -threshold 60% -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.01) }' || fail "no text on the panel (mean $lit)"
expect_eq "$(od -An -c "$data/datat11.sch" | tr -s ' ' | head -c 12)" " R i u 001 n" "the text file while the message shows"
# Nothing is to happen while the box waits for its click: a while later the
# file is still as it was.
sleep 0.5
expect_eq "$(od -An -c "$data/datat11.sch" | tr -s ' ' | head -c 12)" " R i u 001 n" "the text file half a second later"

echo "message box: a click ends it, and the repair goes ahead"
xdotool mousemove --window "$win" 600 360 click 1
wait_until "$WAIT_SECONDS" grep -q '^Riunione' "$data/datat11.sch" || true
expect_eq "$(cat "$data/datat11.sch" | tr -d '\r')" "Riunione||||" "the text file after the click"
gone=$shown
panel_gone() { gone=$(panel_pixels "$1") && [ "$gone" -lt 2000 ]; }
wait_shot "$win" "$work/after.png" panel_gone "$work/after.png" || fail "the panel is still there after the click ($gone pixels)"
close_and_wait "$build" "$win"
echo "message box: the program's own box shown, kept until the click, the repair after it"
