# A start that gets no real window: without a display, with a display no
# server holds, and with one whose server does not answer, the program says so
# on standard error and ends with a non-zero status within about two seconds,
# its data folder and its own folder untouched. A driver that shows nothing
# still starts when the user names it.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT

# A home with a sheet and its backups, as a user has one.
home="$work/home"
mkdir -p "$home/share/Varn-data" "$home/prog"
for f in data11.sch data11.sch.backup; do printf '3000|3002|200|1|-1|0|\r\n' >"$home/share/Varn-data/$f"; done
for f in datat11.sch datat11.sch.backup; do printf 'Riunione||||\r\n' >"$home/share/Varn-data/$f"; done
touch -d '2020-01-01 12:00' "$home"/share/Varn-data/*
# Every path under the home, with the contents and times of its files.
snapshot() { (cd "$home" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha1sum {} + | sort); }
before=$(snapshot)

# refused WHAT MESSAGE LIMIT_MS ENV...: starts the program with the
# environment changed as given; it must end non-zero within LIMIT_MS, having
# said MESSAGE, and left the home as it was. Its time is left in $ms.
refused() {
  local what=$1 message=$2 limit=$3 status=0 t0
  shift 3
  echo "no display: $what"
  t0=$(date +%s%N)
  (cd "$home/prog" && exec env "$@" XDG_DATA_HOME="$home/share" timeout -s KILL 10 "$build/varn") \
    2>"$work/err" || status=$?
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  echo "   status $status after $ms ms: $(grep varn: "$work/err" || true)"
  [ "$status" -ne 0 ] || fail "$what: the program ended with status 0"
  [ "$status" -ne 137 ] || fail "$what: the program was still running after 10 s"
  [ "$ms" -lt "$limit" ] || fail "$what: the program took $ms ms to end (less than $limit expected)"
  grep -q "^varn: no window can be opened here ($message" "$work/err" ||
    fail "$what: standard error said: $(cat "$work/err")"
  expect_eq "$(snapshot)" "$before" "$what: the home after the start"
}

refused "no DISPLAY at all" "no display" 3000 -u DISPLAY -u WAYLAND_DISPLAY
start_ms=$ms
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
refused "DISPLAY :$n, which no server holds" "no display" 3000 -u WAYLAND_DISPLAY DISPLAY=":$n"
[ "$ms" -le "$start_ms" ] || start_ms=$ms

# A server that does not answer is given 2 s; what a start that is refused at
# once costs on this machine just now comes on top, and a second to spare.
start_xvfb
kill -STOP "$XVFB_PID"
refused "a display whose server does not answer" "the display does not answer" $(( 2000 + start_ms + 1000 )) -u WAYLAND_DISPLAY
kill -CONT "$XVFB_PID"
stop_xvfb

echo "no display: the off-screen driver named by the user starts, and a TERM ends it with its save"
named="$work/named"
mkdir -p "$named/share" "$named/prog"
(cd "$named/prog" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$named/share" \
  "$build/varn") 2>"$work/named.err" &
app=$!
# A start that took the video driver writes its phone code (a refused one
# writes nothing and ends); SDL has by then made a TERM a close request.
code_or_ended() { [ -s "$named/prog/onlinecode.txt" ] || ended "$app"; }
wait_until "$START_SECONDS" code_or_ended || fail "the program on the named off-screen driver neither started nor ended"
alive "$app" || fail "the program did not run on the named off-screen driver: $(cat "$work/named.err")"
kill -TERM "$app"
wait_exit "$app" || fail "the program on the named off-screen driver did not end within $WAIT_SECONDS s of a TERM"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program on the named off-screen driver exited with $status"
[ -e "$named/share/Varn-data/data11.sch" ] || fail "the program on the named off-screen driver saved nothing"
echo "no display: every start without a real window refused at once, the home untouched"
