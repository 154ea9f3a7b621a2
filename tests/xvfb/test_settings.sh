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
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_http; stop_xvfb; rm -rf "$work"' EXIT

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
# window_size WINDOW: its size as X has it, WxH.
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
end_program() {
  close_window "$build" "$1"
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "the program did not end after the close request"
  wait "$app" || fail "exit status $?"
  app=
}

echo "starting Xvfb at 1920x1080 and the HTTP server on port $VARN_LOOPBACK_PORT"
start_xvfb
start_http "$src" "$work/http"
printf '342\n' >"$work/http/varnrelease.txt"

echo "starting the loopback build on a fresh data folder"
start_loopback
win=$(wait_window 'Varn!') || fail "the window did not appear"
sleep 0.5
xdotool mousemove --window "$win" 600 400
sleep 0.2
screenshot "$win" "$work/start.png"
expect_eq "$(size "$work/start.png")" "1200x720" "first window"
expect_eq "$(pixel "$work/start.png" 50 415)" "A0A0A0" "a dark row line"

echo "clicking the settings icon at the top right corner"
xdotool mousemove --window "$win" 1199 0 click 1
sleep 0.4
screenshot "$win" "$work/panel.png"
expect_eq "$(pixel "$work/panel.png" 1010 150)" "646464" "the panel's grey"
expect_eq "$(pixel "$work/panel.png" 830 50)" "464646" "row 1's box"

echo "clicking the box of \"colori chiari\""
header_dark=$(pixel "$work/panel.png" 1 2)
expect_eq "$header_dark" "324632" "the dark header"
xdotool mousemove --window "$win" 840 60 click 1
sleep 0.4
screenshot "$win" "$work/light.png"
expect_eq "$(pixel "$work/light.png" 1 2)" "1FA2DC" "the light header"
expect_eq "$(pixel "$work/light.png" 50 415)" "54B1DF" "a light row line"
expect_eq "$(pixel "$work/light.png" 840 60)" "F0F0F0" "row 1 ticked"
[ -f "$data/light" ] && [ ! -s "$data/light" ] || fail "no empty light marker"

echo "clicking the box of the 1920 row"
xdotool mousemove --window "$win" 840 140 click 1
sleep 0.8
win=$(wait_window 'Varn!') || fail "no window after the size change"
expect_eq "$(window_size "$win")" "1800x970" "window read back from X"
[ -f "$data/extra" ] || fail "no extra marker"
[ ! -e "$data/extra2" ] || fail "an extra2 marker is left"
screenshot "$win" "$work/big.png"
expect_eq "$(pixel "$work/big.png" 1600 150)" "646464" "the panel at the new right edge"
expect_eq "$(pixel "$work/big.png" 1440 140)" "F0F0F0" "the 1920 row ticked"
expect_eq "$(pixel "$work/big.png" 1 2)" "1FA2DC" "the theme kept in the new window"

echo "clicking the update row (the server publishes 342)"
rm -f "$work/opened"
xdotool mousemove --window "$win" 1440 260 click 1
for _ in $(seq 60); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ -s "$work/opened" ] || fail "the stand-in browser was not started"
expect_eq "$(cat "$work/opened")" "http://127.0.0.1" "the address given to the browser"
grep -qx 'GET /varnrelease.txt HTTP/1.0' "$work/http/requests.log" || fail "the server saw no request"
sleep 0.4
screenshot "$win" "$work/update.png"
expect_eq "$(pixel "$work/update.png" 1440 260)" "F0F0F0" "row 6 ticked"
red=$(convert "$work/update.png" -crop 300x22+1460+249 +repage -fill black +opaque '#FF7878' -fill white -opaque '#FF7878' \
  -format '%[fx:mean*w*h]' info:)
awk -v n="$red" 'BEGIN { exit !(n >= 20) }' || fail "row 6 is not in red ($red pixels)"
end_program "$win"
stop_xvfb

echo "starting Xvfb at 1920x900 with the extra marker still there"
XVFB_SCREEN=1920x900x24 start_xvfb
start_loopback
win=$(wait_window 'Varn!') || fail "the window did not appear on the short screen"
# The first window, cut to the screen, is replaced by the smaller one.
sleep 1
win=$(wait_window 'Varn!') || fail "no window after the fallback"
expect_eq "$(window_size "$win")" "1200x720" "window on a screen 900 high"
screenshot "$win" "$work/short.png"
expect_eq "$(size "$work/short.png")" "1200x720" "its picture"
[ -f "$data/extra" ] || fail "the start took the marker away"
end_program "$win"
echo "done"
