# The timeline in a real window: the demo sheet in a fresh data folder, dark
# and light theme at 1200 x 720 and the large size, screenshots read at
# exact pixels. A few points are spelled out here; timeline_pixels.py works
# out the rest from the sheet and the drawing rules (the checks of each group
# must all pass, and each group must have checked at least the given number).
# With VARN_DOCS_DIR set, the dark and light screenshots are copied there as
# timeline-dark.png and timeline-light.png.
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=${2:-$(cd "$here/../.." && pwd)}
source "$here/lib.sh"
pictures="$src/resources/pictures"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
# The pointer off every window, so no bar is hovered.
xdotool mousemove 1919 1079

# The program takes today from the local clock; the sheet is placed around it.
today=$(date +%F)
t=$(( ($(date -u -d "$today" +%s) - $(date -u -d 2017-12-31 +%s)) / 86400 ))

# sheet NAME: a fresh data folder holding the demo sheet; prints its path.
sheet() {
  local data="$work/$1/share/Varn-data"
  mkdir -p "$data" "$work/$1/prog"
  python3 "$here/make_demo_sheet.py" "$data" --today "$today"
  echo "$data"
}

# add_item DATA START END Y KIND LINK LINE1 LINE2: one more item at the end of sheet 1.
add_item() {
  printf '%d|%d|%d|%d|%d|0|\r\n' "$2" "$3" "$4" "$5" "$6" >>"$1/data11.sch"
  printf '%s|%s|||\r\n' "$7" "$8" >>"$1/datat11.sch"
}

# shoot NAME HEADER_RGB: runs the program on the data folder of NAME, waits
# for its first frame, whose header bar shows HEADER_RGB, leaves that
# screenshot in $work/NAME.png, the window id in $win and the program's pid in
# $app. A frame is drawn whole and this one stays: nothing moves on its own.
shoot() {
  start_varn "$build" "$work/$1"
  win=$(wait_window 'Varn!' "$app") || fail "$1: the window did not appear"
  wait_pixels "$win" "$work/$1.png" "$1: the header bar" 2 7 "$2"
}

# at NAME X Y RGB WHAT
at() { expect_eq "$(pixel "$work/$1.png" "$2" "$3")" "$4" "$1: $5"; }

# model NAME DATA ARGS...: the checks worked out from the sheet.
model() {
  local name=$1 data=$2
  shift 2
  python3 "$here/timeline_pixels.py" "$work/$name.png" "$data" "$pictures" --today "$today" "$@" \
    >"$work/$name.checks" || { cat "$work/$name.checks" >&2; fail "$name: pixels differ from the drawing rules"; }
  echo "$name: $(tail -n 1 "$work/$name.checks")"
}

mins=(--min background=60 --min bars=25 --min outline=60 --min connectors=12 --min badges=6 --min marks=4)

# Dark theme, 1200 x 720: today is the seventh column (x 600 to 699).
echo "timeline: dark theme at 1200 x 720"
data=$(sheet dark)
shoot dark 324632
expect_eq "$(size "$work/dark.png")" "1200x720" "dark: window size"
at dark 2 7 324632 "header bar"
at dark 0 40 969696 "ground at the left edge"
at dark 650 40 AAAA8C "today's column"
at dark 601 719 AAAA8C "today's column, bottom left"
at dark 600 40 A0A0A0 "border left of today"
at dark 50 15 A0A0A0 "first row line"
at dark 50 715 A0A0A0 "last row line"
at dark 531 102 DCD232 "activity over today, slot 0"
at dark 525 83 C6BD2D "its left side, 90 %"
at dark 806 172 8282CF "one-day note, slot 1"
at dark 830 176 8282CF "the note's tab under it"
at dark 731 232 868686 "material, slot 2"
at dark 131 292 46B546 "concluded activity, slot 3"
at dark 281 442 F24646 "delay marker of the activity 4 days late, slot 6"
at dark 677 441 F24646 "its delay badge past the marker's end"
at dark 677 511 757575 "delay badge of the material 5 days late, slot 8"
at dark 331 340 D28250 "delay period, slot 9"
at dark 484 296 D28250 "connector into slot 9"
at dark 485 296 BE7649 "the connector's middle line"
at dark 486 296 D28250 "connector into slot 9, right"
echo "timeline: dark: checking the pixels worked out from the sheet"
model dark "$data" "${mins[@]}"
close_and_wait "$build" "$win" dark

# Light theme ("light" marker), the same sheet.
echo "timeline: light theme at 1200 x 720"
data=$(sheet light)
: >"$data/light"
shoot light 1FA2DC
at light 2 7 1FA2DC "header bar"
at light 0 40 E7F4FC "ground at the left edge"
at light 650 40 C8C8F0 "today's column"
at light 50 15 54B1DF "first row line"
at light 600 40 54B1DF "border left of today"
at light 531 102 BEBE64 "activity over today, slot 0"
at light 806 172 A0A0E3 "one-day note, slot 1"
at light 281 442 FF7878 "delay marker of the activity 4 days late, slot 6: red 262 clamped"
echo "timeline: light: checking the pixels worked out from the sheet"
model light "$data" --light "${mins[@]}"
close_and_wait "$build" "$win" light

# The large size ("extra" marker), with a few more items: an activity 2 days
# late (a marker without a badge), a material below the window (the red mark),
# a follower above its predecessor and one that follows a delay period.
echo "timeline: the large size, 1800 x 970, with more items"
data=$(sheet extra)
: >"$data/extra"
add_item "$data" $((t - 4)) $((t - 2)) 740 1 -1 "Controllo ponteggi" "due giorni di ritardo"
add_item "$data" $((t - 3)) $((t + 1)) 960 3 -1 "Ritiro macerie" "sotto la finestra"
add_item "$data" $((t + 2)) $((t + 4)) 860 1 -1 "Getto solaio" "primo piano"
add_item "$data" $((t + 3)) $((t + 6)) 800 6 16 "Disarmo" "concluso"
add_item "$data" $((t + 6)) $((t + 8)) 700 8 -1 "Materiale " "ritardo ferro"
add_item "$data" $((t + 7)) $((t + 9)) 640 1 18 "Tamponamenti" "dopo il ferro"
shoot extra 324632
expect_eq "$(size "$work/extra.png")" "1800x970" "extra: window size"
at extra 850 40 AAAA8C "today's column, the ninth"
at extra 1700 40 A0A0A0 "border of the seventeenth column"
at extra 50 965 A0A0A0 "twentieth row line"
at extra 731 102 DCD232 "activity over today, slot 0"
echo "timeline: extra: checking the pixels worked out from the sheet"
model extra "$data" --size 1800x970 "${mins[@]}" --min connectors=20
close_and_wait "$build" "$win" extra

if [ -n "${VARN_DOCS_DIR:-}" ]; then
  mkdir -p "$VARN_DOCS_DIR"
  cp "$work/dark.png" "$VARN_DOCS_DIR/timeline-dark.png"
  cp "$work/light.png" "$VARN_DOCS_DIR/timeline-light.png"
  echo "screenshots copied to $VARN_DOCS_DIR"
fi
echo "timeline: bars, connectors, badges and background at their pixels in both themes and two sizes"
