# The desktop backend in a real window under Xvfb: pixels, title, clipboard, sound.
build=$1
source "$(dirname "$0")/lib.sh"
probe="$build/tests/window_probe"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

echo "window probe: drawing and the title"
"$probe" draw >"$work/draw.out" &
app=$!
win=$(wait_window 'Varn probe' "$app") || fail "the probe window did not appear"
# The probe draws its one frame at once; its window stays 20 s at least.
wait_pixels "$win" "$work/shot.png" "the probe's frame" 100 100 FF0000 1199 719 00FF00
expect_eq "$(size "$work/shot.png")" "1200x720" "window size"
expect_eq "$(xdotool getwindowname "$win")" "Varn probe è" "title"
expect_eq "$(pixel "$work/shot.png" 100 100)" "FF0000" "rectangle top-left"
expect_eq "$(pixel "$work/shot.png" 149 139)" "FF0000" "rectangle bottom-right"
expect_eq "$(pixel "$work/shot.png" 150 139)" "0A141E" "right of the rectangle"
expect_eq "$(pixel "$work/shot.png" 149 140)" "0A141E" "below the rectangle"
expect_eq "$(pixel "$work/shot.png" 1199 719)" "00FF00" "last pixel of the window"
expect_eq "$(pixel "$work/shot.png" 300 300)" "FFFFFF" "line start"
expect_eq "$(pixel "$work/shot.png" 399 300)" "FFFFFF" "line end"
expect_eq "$(pixel "$work/shot.png" 400 300)" "0A141E" "after the line end"
# The text left some light pixels in its box.
lit=$(convert "$work/shot.png" -crop 40x22+500+500 +repage -threshold 50% -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.05) }' || fail "no text drawn (mean $lit)"
close_window "$build" "$win"
wait "$app" || fail "probe exited with $?"
app=
grep -q '^width 1200$' "$work/draw.out" || fail "width obtained: $(cat "$work/draw.out")"
grep -q '^closed$' "$work/draw.out" || fail "the close request was not seen"

echo "window probe: the clipboard, both ways"
# The clipboard round-trips a non-ASCII text through SDL, both ways; an
# emoji from another program comes through whole.
"$probe" clipboard >"$work/clip.out" &
app=$!
wait_until "$START_SECONDS" grep -q '^own' "$work/clip.out" || fail "the clipboard probe said nothing: $(cat "$work/clip.out")"
expect_eq "$(grep '^own' "$work/clip.out")" "own same" "own clipboard"
expect_eq "$(timeout "$WAIT_SECONDS" xclip -o -selection clipboard)" "Città è perché €" "clipboard read by another program"
printf 'Però così 🎉' | timeout "$WAIT_SECONDS" xclip -i -selection clipboard -loops 5 >/dev/null 2>&1 &
wait "$app" || fail "clipboard probe exited with $?"
app=
expect_eq "$(grep '^read' "$work/clip.out")" "read Però così 🎉" "clipboard written by another program"

echo "window probe: a sound through the disk audio driver"
# A sound through SDL's disk audio driver comes out as samples.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$probe" sound >"$work/sound.out" ||
  fail "sound probe exited with $?"
grep -q 'loaded yes' "$work/sound.out" || fail "the sound did not load"
[ -s "$work/audio.raw" ] || fail "no audio written"
nonzero=$(od -An -v -td2 -w2 "$work/audio.raw" | awk '$1 > 500 || $1 < -500 { n++ } END { print n + 0 }')
[ "$nonzero" -gt 1000 ] || fail "the sound came out silent ($nonzero loud samples)"
echo "window probe: pixels, title, clipboard and sound as expected"
