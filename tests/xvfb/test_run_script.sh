# scripts/run without a display, as a new user's first run: the screenshot
# is of Varn's own window, and the user's data folder (a sheet and its
# backups) is left byte for byte as it was; the same while other X servers,
# each showing a window titled like Varn's, hold the display numbers Xvfb
# would take first; and a clear failure when Xvfb cannot start. The release
# build scripts/run makes in build/release is reused from run to run.
here=$(cd "$(dirname "$0")" && pwd)
src=${2:-$(cd "$here/../.." && pwd)}
source "$here/lib.sh"
work=$(mktemp -d)
others=()
trap 'stop "${others[@]}"; rm -rf "$work"' EXIT
shot="$src/build/varn-screenshot.png"

# The user's home: a sheet, its backups and a setting.
home="$work/home"
data="$home/.local/share/Varn-data"
mkdir -p "$data"
printf '3000|3002|200|1|-1|0|\r\n3001|3001|260|2|-1|3|\r\n' >"$data/data11.sch"
printf 'prova|seconda riga|||\r\nnota||||\r\n' >"$data/datat11.sch"
printf '3000|3001|200|1|-1|0|\r\n' >"$data/data11.sch.backup"
printf 'prova||||\r\n' >"$data/datat11.sch.backup"
: >"$data/light"
# Every path under the home, and the bytes and time of every file.
snapshot() { (cd "$home" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$work/before"

# run NAME [ENV...]: scripts/run without a display, the user's HOME and
# XDG_DATA_HOME set to the home above; its output in $work/NAME.out, its
# status in $status.
run() {
  local name=$1
  shift
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/.local/share" "$@" \
    "$src/scripts/run" >"$work/$name.out" 2>&1 || status=$?
  sed "s/^/  | /" "$work/$name.out" | grep -v '^  | \[' || true
}

# expect_varn_shot WHAT: the screenshot shows Varn's first frame on an empty
# sheet in the dark theme, and the user's data is untouched.
expect_varn_shot() {
  [ "$status" -eq 0 ] || fail "$1: scripts/run ended with status $status"
  [ -s "$shot" ] || fail "$1: no screenshot at $shot"
  expect_eq "$(size "$shot")" "1200x720" "$1: screenshot size"
  expect_eq "$(pixel "$shot" 2 7)" "324632" "$1: header bar"
  expect_eq "$(pixel "$shot" 0 40)" "969696" "$1: ground at the left edge"
  expect_eq "$(pixel "$shot" 650 40)" "AAAA8C" "$1: today's column"
  expect_eq "$(pixel "$shot" 600 40)" "A0A0A0" "$1: border left of today"
  grep -q "data folder of its own, $src/build/screenshot/share/Varn-data" "$work/$2.out" ||
    fail "$1: the run did not say which data folder it used"
  # The close request ended it normally: the exit save went to its own folder.
  [ -f "$src/build/screenshot/share/Varn-data/data11.sch" ] || fail "$1: no exit save in the run's own data folder"
  [ -f "$src/build/screenshot/prog/onlinecode.txt" ] || fail "$1: no phone code in the run's own program folder"
  snapshot >"$work/after"
  diff "$work/before" "$work/after" >&2 || fail "$1: the user's home changed"
}

echo "run script: first run without a display (builds build/release when needed)"
run first
expect_varn_shot "first run" first

echo "run script: two other X servers on the display numbers Xvfb takes first, each with a window titled 'Varn!'"
# other_up N PID: server N has written its display number, or has ended.
other_up() { grep -q '^[0-9]' "$work/other$1" 2>/dev/null || ended "$2"; }
for n in 1 2; do
  rm -f "$work/other$n"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/other$n" >/dev/null 2>&1 &
  others+=($!)
  wait_until "$START_SECONDS" other_up "$n" "$!" || true
  grep -q '^[0-9]' "$work/other$n" || fail "the other X server $n did not start"
  d=":$(cat "$work/other$n")"
  DISPLAY="$d" xlogo -title 'Varn!' -geometry 1200x720+0+0 >/dev/null 2>&1 &
  others+=($!)
  DISPLAY="$d" wait_window 'Varn!' >"$work/decoy$n" || fail "no window on the other server $d"
  echo "run script: the other server $n is on $d"
done
run second
expect_varn_shot "run beside other servers" second
for n in 1 2; do
  grep -q "Xvfb is on display :$(cat "$work/other$n")\$" "$work/second.out" &&
    fail "scripts/run used the other server's display :$(cat "$work/other$n")"
  DISPLAY=":$(cat "$work/other$n")" xdotool getwindowname "$(cat "$work/decoy$n")" >/dev/null 2>&1 ||
    fail "the window on the other server $n was closed"
done

echo "run script: an Xvfb that cannot start"
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "Fatal server error: no screens found" >&2\nexit 1\n' >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
run broken PATH="$work/bin:$PATH"
[ "$status" -ne 0 ] || fail "scripts/run ended with status 0 when Xvfb could not start"
grep -q "Xvfb could not start" "$work/broken.out" || fail "no message saying that Xvfb could not start"
snapshot >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "Xvfb failure: the user's home changed"
echo "run script: Varn's own window in the screenshot, the user's data untouched, a clear failure without Xvfb"
