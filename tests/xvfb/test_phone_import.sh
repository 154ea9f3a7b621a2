# The phone import in the real program under Xvfb: the loopback build (both
# hosts at 127.0.0.1) on a sheet of three old notes (none on screen, so the
# first-run pictures and the hint are off), a reminder left on the tests' HTTP
# server; 10 s after start-up it is a bar with the phone label on sheet 1,
# both sheet files hold it and its marker is in "temp", alone.
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=${2:-$(cd "$here/../.." && pwd)}
source "$here/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_http; stop_xvfb; rm -rf "$work"' EXIT

today=$(date +%F)
t=$(( ($(date -u -d "$today" +%s) - $(date -u -d 2017-12-31 +%s)) / 86400 ))
code=123456789
segment=$(sed -n 's/^#define VARN_SYNC_SEGMENT "\(.*\)"$/\1/p' "$build/generated/build_config.h")
[ -n "$segment" ] || fail "no sync segment in the build's settings"

echo "step: a sheet of three old notes, the phone code $code and one reminder as record 0"
data="$work/home/share/Varn-data"
prog="$work/home/prog"
mkdir -p "$data" "$prog"
for k in 0 1 2; do
  printf '%d|%d|%d|2|-1|0|\r\n' $((t - 400 + k)) $((t - 399 + k)) $((100 + 50 * k)) >>"$data/data11.sch"
  printf 'old note %d||||\r\n' "$k" >>"$data/datat11.sch"
done
before=3
printf '%s\r\n' "$code" >"$prog/onlinecode.txt"
start_http "$src" "$work/http"
mkdir -p "$work/http/$segment"
printf '01-Mar-2025\r\n4711\r\n2\r\nChiamare Anna|per il tetto|\r\n' >"$work/http/$segment/${code}0.atom"

echo "step: start the loopback build under Xvfb"
start_xvfb
xdotool mousemove 1919 1079  # no bar hovered
(cd "$prog" && XDG_DATA_HOME="$work/home/share" exec "$build/tests/varn_loopback") &
app=$!
started=$(date +%s.%N)
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"

echo "step: wait for the first import (10 s after start-up)"
asked() {
  local n
  n=$(grep -c "^GET /$segment/$code$1.atom HTTP/1.0$" "$work/http/requests.log" 2>/dev/null) || true
  echo "${n:-0}"
}
# The program's own deadline: polled, with room for a slow start.
import_asked() { [ "$(asked 1)" -ge 1 ]; }
wait_until $(( START_SECONDS + 10 )) import_asked || fail "no import within $(( START_SECONDS + 10 )) s"
first=$(python3 -c "import os, sys; print(os.stat(sys.argv[1]).st_mtime - float(sys.argv[2]))" \
  "$work/http/requests.log" "$started")
echo "  the run asked for records 0 and 1, about $first s after start-up"
expect_eq "$(asked 0)" 1 "requests for record 0"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 9.5 else 1)" "$first" ||
  fail "the import came before 10 s ($first s)"

echo "step: both sheet files hold the reminder, the marker is in temp"
lines_are() { [ "$(wc -l <"$1")" = "$2" ]; }
wait_until "$WAIT_SECONDS" lines_are "$data/data11.sch" $((before + 1)) || true
expect_eq "$(wc -l <"$data/data11.sch")" $((before + 1)) "data file lines"
wait_until "$WAIT_SECONDS" lines_are "$data/datat11.sch" $((before + 1)) || true
expect_eq "$(wc -l <"$data/datat11.sch")" $((before + 1)) "text file lines"
line=$(tail -n 1 "$data/data11.sch" | tr -d '\r')
y=$(echo "$line" | cut -d '|' -f 3)
expect_eq "$line" "$t|$((t + 2))|$y|1|-1|52|" "data line of the reminder"
[ "$y" -ge 26 ] && [ "$y" -le 645 ] || fail "y $y lies outside 26..645"
expect_eq "$(tail -n 1 "$data/datat11.sch" | tr -d '\r')" "Chiamare Anna|per il tetto|||" "text line"
wait_file "$prog/temp/4711" "the record's marker"
# The note of the record being taken goes once its marker is on disk.
no_pending() { [ ! -e "$prog/temp/pending" ]; }
wait_until "$WAIT_SECONDS" no_pending || fail "temp/pending is still there"
expect_eq "$(ls "$prog/temp")" 4711 "the marker folder"

echo "step: the bar and its phone label on sheet 1 (pixels)"
# The view is redrawn after the import has saved: the checks are repeated
# until a frame passes them.
drawn() {
  screenshot "$win" "$work/shot.png" &&
    python3 "$here/timeline_pixels.py" "$work/shot.png" "$data" "$src/resources/pictures" --today "$today" \
      --verbose --min background=60 --min bars=3 --min outline=4 --min marks=1 >"$work/checks"
}
wait_until "$WAIT_SECONDS" drawn || { grep FAIL "$work/checks" >&2; fail "pixels differ from the drawing rules"; }
label=$(grep -c "(item $before, kind 1) phone label" "$work/checks" || true)
body=$(grep -c "(item $before, kind 1) body" "$work/checks" || true)
echo "  $(tail -n 1 "$work/checks"); the reminder: $body body and $label label points"
[ "$label" -ge 1 ] || fail "the reminder's phone label was not seen"
[ "$body" -ge 1 ] || fail "the reminder's bar was not seen"

echo "step: close the window; the program saves and ends with status 0"
close_and_wait "$build" "$win"
expect_eq "$(wc -l <"$data/data11.sch")" $((before + 1)) "data file lines after exit"
echo "PASS"
