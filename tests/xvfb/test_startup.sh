# The real program under Xvfb: its window, its title, a close that saves
# empty sheet files, and a damaged pair that ends it with ERROR 077.
build=$1
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
app=
trap 'stop "$app"; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

echo "start-up: starting Varn on an empty data folder"
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear"
wait_pixels "$win" "$work/shot.png" "the first frame's header" 2 7 324632
expect_eq "$(size "$work/shot.png")" "1200x720" "window size"
title="Varn! (build:341)$(printf '%45s' '')premere F1-F2-F3 per cambiare foglio"
expect_eq "$(xdotool getwindowname "$win")" "$title" "title"
[ -f "$work/prog/onlinecode.txt" ] || fail "no phone code file in the program folder"
[ -d "$work/prog/temp" ] || fail "no temp folder in the program folder"
echo "start-up: closing the window; the sheets are saved empty"
close_and_wait "$build" "$win"
data="$work/share/Varn-data"
[ -f "$data/data11.sch" ] && [ ! -s "$data/data11.sch" ] || fail "no empty data11.sch"
[ -f "$data/datat11.sch" ] && [ ! -s "$data/datat11.sch" ] || fail "no empty datat11.sch"

echo "start-up: starting Varn on a damaged pair"
# A data file of 5 lines and a text file of 4: ERROR 077, a failure status, files untouched.
printf '1|1|1|1|-1|0|\r\n2|2|2|1|-1|0|\r\n3|3|3|1|-1|0|\r\n4|4|4|1|-1|0|\r\n5|5|5|1|-1|0|\r\n' >"$data/data11.sch"
printf 'a||||\r\nb||||\r\nc||||\r\nd||||\r\n' >"$data/datat11.sch"
sum_before=$(cat "$data/data11.sch" "$data/datat11.sch" | md5sum)
start_varn "$build" "$work"
win=$(wait_window 'Varn!' "$app") || fail "the window did not appear for the damaged pair"
# The error text sits at (20, 20): light pixels on the dark theme's ground.
# It stays for two seconds, then the program ends.
error_lit() { lit=$(convert "$1" -crop 80x14+20+20 +repage -colorspace gray -threshold 50% -format '%[fx:mean]' info:); }
error_shown() { screenshot "$win" "$work/error.png" && error_lit "$work/error.png" && awk -v m="$lit" 'BEGIN { exit !(m > 0.03) }'; }
lit=0
shown_or_ended() { error_shown || ended "$app"; }
wait_until "$WAIT_SECONDS" shown_or_ended || true
awk -v m="$lit" 'BEGIN { exit !(m > 0.03) }' || fail "no error text at (20, 20) (mean $lit)"
wait_exit "$app" || fail "the program still ran $WAIT_SECONDS s after ERROR 077"
status=0
wait "$app" || status=$?
app=
[ "$status" -ne 0 ] || fail "ERROR 077 ended the program with status 0"
expect_eq "$(cat "$data/data11.sch" "$data/datat11.sch" | md5sum)" "$sum_before" "sheet files after ERROR 077"
[ ! -e "$data/data11.sch.backup" ] || fail "a save ran after ERROR 077"
echo "start-up: window, title, empty save and ERROR 077 as expected"
