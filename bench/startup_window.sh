#!/usr/bin/env bash
# Varn's start-up and idle cost in a real window, against a bare SDL window
# of the same size that only polls every 30 ms. Under a private Xvfb the two
# are started in turn, N times each; each start is timed from exec to the map
# of its window and then watched idle. Varn gets a 999-item sheet in a data
# folder (and a program folder) of its own; the sheet is put back before
# every start, so each start finds the same files (the first, not counted,
# makes the folders and the phone code file as a first start does).
# Prints each run, the medians and the two ratios. Measures; asserts nothing.
#
# usage: bench/startup_window.sh [BUILD_DIR] [N] [IDLE_MS]
#   BUILD_DIR  a build of this tree (default build/dev); needs varn,
#              bench/bare_window and bench/map_watch
#   N          starts of each program (default 10)
#   IDLE_MS    the idle stretch measured after each map (default 3000)
# VARN_BIN=PATH measures another build of the program (default BUILD_DIR/varn).
# On a busy machine the wall times swing; as root, BENCH_NICE=-10 runs the
# X server and both programs ahead of other work (the map CPU time column
# is steadier either way).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build/dev}" && pwd)
runs=${2:-10}
idle=${3:-3000}
varn=$(realpath "${VARN_BIN:-$build/varn}")
for f in "$varn" "$build/bench/bare_window" "$build/bench/map_watch"; do
  [ -x "$f" ] || { echo "startup_window: $f is missing (build the tree first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "startup_window: Xvfb is not installed" >&2; exit 1; }
# No sound card is needed for the measure; a real one may be used by hand.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

echo "starting a private Xvfb"
exec 3> "$work/display"
nice=()
[ -n "${BENCH_NICE:-}" ] && nice=(nice -n "$BENCH_NICE")
"${nice[@]}" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "startup_window: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
echo "display $DISPLAY"

echo "writing a 999-item sheet"
python3 - "$work/sheet" <<'PY'
import datetime, os, sys
folder = sys.argv[1]
os.makedirs(folder)
today = (datetime.date.today() - datetime.date(2017, 12, 31)).days
kinds = [1, 2, 3, 6, 7, 8, 9]
data, text = [], []
for i in range(999):
    start = today - 10 + (i * 7) % 30
    end = start + i % 6
    link = -1 if i % 4 == 0 else i - 1
    contact = "339 1234567" if i % 5 == 0 else ""
    data.append("%d|%d|%d|%d|%d|%d|%s" % (start, end, 20 + (i * 37) % 680, kinds[i % 7], link, i % 11, contact))
    text.append("Attivita %d|seconda riga|terza riga||" % i)
for name, rows in (("data11.sch", data), ("datat11.sch", text)):
    with open(os.path.join(folder, name), "wb") as f:
        f.write("".join(r + "\r\n" for r in rows).encode("latin-1"))
PY

# run_one NAME: one start of varn or bare; appends "map cpu idle ticks" to $work/NAME.
run_one() {
  local out
  if [ "$1" = varn ]; then
    mkdir -p "$work/home/share/Varn-data" "$work/home/prog"
    cp "$work/sheet/"* "$work/home/share/Varn-data/"
    out=$(cd "$work/home/prog" && XDG_DATA_HOME="$work/home/share" HOME="$work/home" \
          "${nice[@]}" "$build/bench/map_watch" -i "$idle" "$varn")
  else
    out=$("${nice[@]}" "$build/bench/map_watch" -i "$idle" "$build/bench/bare_window")
  fi
  echo "  $1: $out"
  echo "$out" | sed -E 's/map_ms=([^ ]+) map_cpu_ms=([^ ]+) idle_pct=([^ ]+) idle_ticks=([^ ]+)/\1 \2 \3 \4/' >>"$work/$1"
}

# One start of each to warm the page cache, not counted.
echo "warming up"
run_one bare >/dev/null; run_one varn >/dev/null
rm -f "$work/bare" "$work/varn"

echo "measuring $varn"
echo "alternating $runs starts of each (idle measured over $idle ms)"
for i in $(seq "$runs"); do
  echo "run $i"
  if [ $((i % 2)) -eq 1 ]; then run_one bare; run_one varn; else run_one varn; run_one bare; fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { cut -d' ' -f"$2" "$work/$1" | median; }
bm=$(col bare 1); vm=$(col varn 1)
bc=$(col bare 2); vc=$(col varn 2)
bi=$(col bare 3); vi=$(col varn 3)
echo
printf '%-12s %14s %18s %18s\n' "" "map (ms, med)" "map CPU (ms, med)" "idle (% core, med)"
printf '%-12s %14.2f %18.2f %18.3f\n' "bare window" "$bm" "$bc" "$bi" "varn" "$vm" "$vc" "$vi"
awk -v b="$bm" -v v="$vm" 'BEGIN { printf "start-up ratio varn / bare: %.2f\n", v / b }'
awk -v b="$bc" -v v="$vc" 'BEGIN { printf "start-up CPU ratio varn / bare: %.2f\n", v / b }'
awk -v b="$bi" -v v="$vi" 'BEGIN { printf "idle: varn %.3f %% of a core against bare %.3f %% (difference %+.3f)\n", v, b, v - b }'
