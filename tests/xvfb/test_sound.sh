# Sound through SDL's own audio, heard through SDL's disk audio driver: each
# of the three sounds comes out whole, sounds played together mix on the
# first free channels, an idle program has no audio thread, and a start
# without a sound device says so in one line and goes on.
build=$1
src=$2
source "$(dirname "$0")/lib.sh"
probe="$build/tests/window_probe"
check="python3 $src/tests/xvfb/sound_check.py"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# listen OUT NAME...: the probe plays the named sounds in one frame; what the
# disk driver wrote is in OUT.
listen() {
  local out=$1
  shift
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" "$probe" sound "$@" >"$work/probe.out" 2>/dev/null ||
    fail "the sound probe exited with $? playing $*"
  grep -q 'loaded yes' "$work/probe.out" || fail "not every one of $* loaded"
}

for s in suono1 suono2 suono3; do
  echo "sound: $s.wav alone comes out whole"
  listen "$work/$s.raw" "$s.wav"
  $check alone "$work/$s.raw" "$src/resources/sounds/$s.wav" || fail "$s.wav did not come out as it is"
done

echo "sound: two different sounds and the first again, played together, mix"
listen "$work/mix.raw" suono2.wav suono3.wav suono2.wav
$check together "$work/mix.raw" "$work/suono2.raw" "$work/suono3.raw" "$work/suono2.raw" ||
  fail "three sounds played together did not mix"

echo "sound: seventeen clicks together fill the sixteen channels, the last one finds none free"
clicks=()
for _ in $(seq 17); do clicks+=(suono1.wav); done
listen "$work/clicks.raw" "${clicks[@]}"
alone16=()
for _ in $(seq 16); do alone16+=("$work/suono1.raw"); done
$check together "$work/clicks.raw" "${alone16[@]}" || fail "seventeen clicks are not sixteen mixed"

# audio_threads PID: the names of the process's threads that SDL's audio runs.
audio_threads() { cat /proc/"$1"/task/*/comm 2>/dev/null | grep -E '^SDL(Audio|Hotplug)' || true; }
# busy_threads PID: the threads other than the main one that ran in one
# second (a second of the test's own: what is measured is idleness).
busy_threads() {
  local t before=() after=() busy=0
  for t in /proc/"$1"/task/*; do [ "${t##*/}" = "$1" ] || before+=("$t $(grep ctxt_switches "$t/status" | tr -d ' \n')"); done
  sleep 1
  for t in "${before[@]}"; do
    [ "$(grep ctxt_switches "${t%% *}/status" 2>/dev/null | tr -d ' \n')" = "${t#* }" ] || busy=$((busy + 1))
  done
  echo "$busy"
}

echo "sound: the real program has no audio thread until a sound plays"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/varn.raw" start_varn "$build" "$work/idle"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
wait_pixel "$win" 2 7 324632 "the first frame's header"
expect_eq "$(audio_threads "$app")" "" "audio threads before any sound"
[ ! -e "$work/varn.raw" ] || fail "the audio device was opened before any sound"
expect_eq "$(busy_threads "$app")" "0" "threads that woke in an idle second before any sound"

echo "sound: a sheet switch clicks; the device is open while it plays"
# The device stays open for two quiet seconds after the sound: the poll
# sees its thread long before.
audio_running() { [ -n "$(audio_threads "$app")" ]; }
audio_quiet() { [ -z "$(audio_threads "$app")" ]; }
xdotool key F2
wait_until "$WAIT_SECONDS" audio_running || fail "no audio thread while the click plays"
nonzero=0
loud() { nonzero=$(od -An -v -td2 -w2 "$work/varn.raw" | awk '$1 > 500 || $1 < -500 { n++ } END { print n + 0 }') && [ "$nonzero" -gt 300 ]; }
wait_until "$WAIT_SECONDS" loud || fail "the click came out silent ($nonzero loud samples)"

echo "sound: after two quiet seconds the device is closed and no thread is left to wake"
wait_until "$WAIT_SECONDS" audio_quiet || true
expect_eq "$(audio_threads "$app")" "" "audio threads once the sound is over"
written=$(stat -c %s "$work/varn.raw")
expect_eq "$(busy_threads "$app")" "0" "threads that woke in an idle second after the sound"
expect_eq "$(stat -c %s "$work/varn.raw")" "$written" "bytes the closed device wrote"
echo "sound: the next click opens it again"
xdotool key F1
wait_until "$WAIT_SECONDS" audio_running || fail "no audio thread for the second click"
close_and_wait "$build" "$win"

# no_device DRIVER: the real program started with SDL's audio set to DRIVER,
# which cannot open a device here; two sheet switches click, then the window
# is closed.
# numeral FILE.png: pixels in the header colour where a sheet switched to
# shows its numeral, near the bottom left: I has fewer than 10, II more.
numeral() { colour_count "$1" 30x22+5+693 324632; }
sheet2_shown() { [ "$(numeral "$1")" -ge 10 ]; }
sheet1_shown() { [ "$(numeral "$1")" -lt 10 ]; }
no_device() {
  SDL_AUDIODRIVER=$1 start_varn "$build" "$work/$1" 2>"$work/$1.err"
  win=$(wait_window 'Varn!' "$app") || fail "the window did not appear with the $1 audio driver"
  wait_pixel "$win" 2 7 324632 "the first frame's header with the $1 audio driver"
  xdotool key F2
  wait_shot "$win" "$work/sheet.png" sheet2_shown "$work/sheet.png" || fail "F2 did not show sheet 2 with the $1 audio driver"
  xdotool key F1
  wait_shot "$win" "$work/sheet.png" sheet1_shown "$work/sheet.png" || fail "F1 did not show sheet 1 with the $1 audio driver"
  # Both clicks were played before the sheet was shown; a thread that the
  # attempt left would still be there a moment later.
  sleep 0.3
  expect_eq "$(audio_threads "$app")" "" "audio threads left after the device could not be opened ($1)"
  close_and_wait "$build" "$win" "with the $1 audio driver"
  [ "$(wc -l <"$work/$1.err")" -eq 1 ] || fail "with the $1 audio driver it printed: $(cat "$work/$1.err")"
  grep -q '^varn: no sound' "$work/$1.err" || fail "with the $1 audio driver it printed: $(cat "$work/$1.err")"
  [ -e "$work/$1/share/Varn-data/data11.sch" ] ||
    fail "the program did not go on to save with the $1 audio driver"
}

echo "sound: an audio driver that does not exist: one line, and the program goes on"
no_device nosuchdriver
echo "   $(cat "$work/nosuchdriver.err")"
if ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  echo "sound: no sound card here: ALSA says nothing of its own, the program one line"
  no_device alsa
  echo "   $(cat "$work/alsa.err")"
else
  echo "sound: this machine has a sound card; the ALSA case without one is not run"
fi
echo "sound: the three sounds, mixing, no idle audio thread, one line without a device: as expected"
