# The real program (the build whose hosts are 127.0.0.1) under Xvfb: the
# settings icon opens the panel, "colori chiari" turns the timeline light and
# leaves its marker, the 1920 row re-opens the window at 1800 x 970, the
# update row opens the browser (a stand-in xdg-open first on PATH) at the web
# host's address; then, on a screen 900 pixels high, the "extra" marker gives
# a 1200 x 720 window.
build=$1
src=$2
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_http; stop_xvfb; rm -rf "$work"' EXIT

data="$work/share/Varn-data"
mkdir -p "$data" "$work/prog" "$work/bin"
# The stand-in browser: it writes down the address it was given.
cat >"$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
STUB
chmod +x "$work/bin/xdg-open"

start_loopback() {
  (cd "$work/prog" && XDG_DATA_HOME="$work/share" PATH="$work/bin:$PATH" exec "$build/tests/varn_loopback") &
  app=$!
}

echo "starting Xvfb at 1920x1080 and the HTTP server on port $VARN_LOOPBACK_PORT"
start_xvfb
start_http "$src" "$work/http"
printf '342\n' >"$work/http/varnrelease.txt"

echo "starting the loopback build on a fresh data folder"
start_loopback
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
xdotool mousemove --window "$win" 600 400
wait_pixels "$win" "$work/start.png" "the first frame: a dark row line" 50 415 A0A0A0
expect_eq "$(size "$work/start.png")" "1200x720" "first window"

echo "clicking the settings icon at the top right corner"
xdotool mousemove --window "$win" 1199 0 click 1
wait_pixels "$win" "$work/panel.png" "the panel's grey and row 1's box" 1010 150 646464 830 50 464646

echo "clicking the box of \"colori chiari\""
header_dark=$(pixel "$work/panel.png" 1 2)
expect_eq "$header_dark" "324632" "the dark header"
xdotool mousemove --window "$win" 840 60 click 1
wait_pixels "$win" "$work/light.png" "the light header, a light row line, row 1 ticked" \
  1 2 1FA2DC 50 415 54B1DF 840 60 F0F0F0
[ -f "$data/light" ] && [ ! -s "$data/light" ] || fail "no empty light marker"

echo "clicking the box of the 1920 row"
xdotool mousemove --window "$win" 840 140 click 1
# The window is opened anew at the new size.
win=$(wait_window_size 'Varn!' 1800x970) || fail "window read back from X: expected 1800x970, saw:$win"
[ -f "$data/extra" ] || fail "no extra marker"
[ ! -e "$data/extra2" ] || fail "an extra2 marker is left"
wait_pixels "$win" "$work/big.png" "the panel at the new right edge, the 1920 row ticked, the theme kept in the new window" \
  1600 150 646464 1440 140 F0F0F0 1 2 1FA2DC

echo "clicking the update row (the server publishes 342)"
rm -f "$work/opened"
xdotool mousemove --window "$win" 1440 260 click 1
wait_until "$WAIT_SECONDS" test -s "$work/opened" || fail "the stand-in browser was not started"
expect_eq "$(cat "$work/opened")" "http://127.0.0.1" "the address given to the browser"
grep -qx 'GET /varnrelease.txt HTTP/1.0' "$work/http/requests.log" || fail "the server saw no request"
red=0
row6_red() { pixels_are "$1" 1440 260 F0F0F0 && red=$(colour_count "$1" 300x22+1460+249 FF7878) && [ "$red" -ge 20 ]; }
wait_shot "$win" "$work/update.png" row6_red "$work/update.png" ||
  fail "row 6 ticked in red:$(pixels_seen "$work/update.png" 1440 260 F0F0F0), $red red pixels (20 at least)"
close_and_wait "$build" "$win"
stop_xvfb

echo "starting Xvfb at 1920x900 with the extra marker still there"
XVFB_SCREEN=1920x900x24 start_xvfb
start_loopback
wait_window 'Varn!' "$app" >/dev/null || fail "the window did not appear on the short screen"
# The first window, cut to the screen, is replaced by the smaller one.
win=$(wait_window_size 'Varn!' 1200x720) || fail "window on a screen 900 high: expected 1200x720, saw:$win"
wait_pixels "$win" "$work/short.png" "the light header in the smaller window" 1 2 1FA2DC
expect_eq "$(size "$work/short.png")" "1200x720" "its picture"
[ -f "$data/extra" ] || fail "the start took the marker away"
close_and_wait "$build" "$win"
echo "done"
