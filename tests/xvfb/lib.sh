# Shared pieces of the real-window tests: a private X server, finding a
# window, reading its pixels, and waiting for what the program does. Sourced
# by the test_*.sh scripts.
set -euo pipefail
# No sound card here; a test that listens sets the disk driver itself.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Every wait polls for what it waits for and ends as soon as it holds. Its
# deadline is far beyond what an idle machine needs: a loaded one, with the
# sanitizer build, can take seconds for a frame. A start (a server, a window)
# gets the longer one.
WAIT_SECONDS=${VARN_TEST_WAIT:-30}
START_SECONDS=${VARN_TEST_START_WAIT:-60}

# A test that places its sheet around today sets `today`; a run over
# midnight cannot match, and says so.
fail() {
  echo "FAIL: $*" >&2
  [ -z "${today:-}" ] || [ "$(date +%F)" = "$today" ] || echo "(the date changed while the test ran: run it again)" >&2
  exit 1
}

# Microseconds since the epoch, whatever the locale's decimal sign.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; status 1 when
# it has not within SECONDS.
wait_until() {
  local end=$(( $(now_us) + $1 * 1000000 ))
  shift
  until "$@"; do
    [ "$(now_us)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# stop PID...: ends those of the processes that still run. A test's exit
# trap uses it: a trap that stopped at a process gone already would leave
# the rest running, holding the test's output open.
stop() {
  local p
  for p in "$@"; do [ -z "$p" ] || kill "$p" 2>/dev/null || true; done
}

alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_exit PID [SECONDS]: until the process has ended; status 1 when it still
# runs. Its exit status is then `wait PID`'s.
wait_exit() { wait_until "${2:-$WAIT_SECONDS}" ended "$1"; }

# Xvfb chooses a free display number itself and writes it once it accepts
# connections, so tests running side by side never share a server.
# -noreset: otherwise the server resets each time its last client leaves
# (a program closed, a check done) and turns away whoever connects meanwhile.
start_xvfb() {
  local dfile
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$dfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  displayed() { grep -q '^[0-9][0-9]*$' "$dfile" || ended "$XVFB_PID"; }
  wait_until "$START_SECONDS" displayed || true
  if ! grep -q '^[0-9][0-9]*$' "$dfile"; then
    rm -f "$dfile"
    alive "$XVFB_PID" && fail "Xvfb did not take a display within $START_SECONDS s"
    fail "no X server could be started"
  fi
  export DISPLAY=":$(cat "$dfile")"
  rm -f "$dfile"
  answers() { xdpyinfo >/dev/null 2>&1 || ended "$XVFB_PID"; }
  wait_until "$START_SECONDS" answers || true
  xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"
}

# start_varn BUILD HOME: starts the program in the background with HOME/share
# as the user's data folder and HOME/prog as its own folder (both made when
# missing); its pid is left in $app.
start_varn() {
  mkdir -p "$2/share" "$2/prog"
  (cd "$2/prog" && XDG_DATA_HOME="$2/share" exec "$1/varn") &
  app=$!
}

# close_window BUILD WINDOW: the close request a window manager would send.
close_window() { "$1/tests/wm_close" "$2"; }

# close_and_wait BUILD WINDOW [WHAT]: that close request, then the program
# started as $app must end, with status 0; WHAT begins the failure messages.
close_and_wait() {
  close_window "$1" "$2"
  local what=${3:+$3: }
  wait_exit "$app" || fail "${what}the program did not end within $WAIT_SECONDS s of the close request"
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "${what}exit status $status"
}

stop_xvfb() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true; }

# visible_windows PATTERN: the ids of the mapped windows whose name matches.
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# wait_window PATTERN [PID]: prints the id of the first mapped window whose
# name matches; with PID, gives up as soon as that process has ended.
wait_window() {
  local id=""
  found() {
    id=$(visible_windows "$1" | head -n 1)
    [ -n "$id" ] || { [ -n "${2:-}" ] && ended "$2"; }
  }
  wait_until "$START_SECONDS" found "$@" || true
  [ -n "$id" ] || return 1
  echo "$id"
}

# window_size WINDOW: its size as X has it, WxH.
window_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# wait_window_size PATTERN WxH: prints the id of a mapped window whose name
# matches and whose size is WxH, once there is one (the program opens its
# window anew for another size); when there is none, prints the sizes seen
# last, and its status is 1.
wait_window_size() {
  local id="" seen="" w
  sized() {
    seen=""
    for w in $(visible_windows "$1"); do
      seen+=" $(window_size "$w")"
      [ "$(window_size "$w")" = "$2" ] && { id=$w; return 0; }
    done
    return 1
  }
  if wait_until "$START_SECONDS" sized "$@"; then echo "$id"; else echo "${seen:- no window}"; return 1; fi
}

# screenshot WINDOW FILE.png
screenshot() { xwd -silent -id "$1" 2>/dev/null | convert xwd:- "$2" 2>/dev/null; }

# pixel FILE.png X Y: prints the colour as RRGGBB (hex, upper case).
pixel() { convert "$1" -depth 8 -format "%[hex:p{$2,$3}]" info:; }

# size FILE.png: prints WxH
size() { identify -format '%wx%h' "$1"; }

# colour_count FILE.png WxH+X+Y RRGGBB: how many pixels of that region have
# exactly that colour.
colour_count() {
  convert "$1" -crop "$2" +repage -fill black +opaque "#$3" -fill white -opaque "#$3" \
    -format '%[fx:round(mean*w*h)]' info:
}

# changed_pixels A.png B.png WxH+X+Y: how many pixels of that region differ.
changed_pixels() {
  convert "$1" -crop "$3" +repage "$1.crop.png" && convert "$2" -crop "$3" +repage "$2.crop.png" &&
    { compare -metric AE "$1.crop.png" "$2.crop.png" null: 2>&1 || true; }
}

# same_shot A.png B.png: the two pictures are the same, pixel for pixel.
same_shot() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

# pixels_are FILE.png X Y RRGGBB [X Y RRGGBB...]: every pixel given has its
# colour.
pixels_are() {
  local f=$1 format="" want=""
  shift
  while [ $# -ge 3 ]; do
    format+="%[hex:p{$1,$2}] "
    want+="$3 "
    shift 3
  done
  [ "$(convert "$f" -depth 8 -format "$format" info: 2>/dev/null)" = "$want" ]
}

# pixels_seen FILE.png X Y RRGGBB...: each pixel, what it should be and what it is.
pixels_seen() {
  local f=$1 out=""
  shift
  while [ $# -ge 3 ]; do
    out+=" ($1, $2) expected $3, got $(pixel "$f" "$1" "$2");"
    shift 3
  done
  echo "${out%;}"
}

# wait_shot WINDOW FILE.png COMMAND...: screenshots of WINDOW into FILE until
# COMMAND succeeds (it reads FILE); that screenshot is left in FILE. Status 1
# when it has not within the usual deadline.
wait_shot() {
  local win=$1 file=$2
  shift 2
  shot_holds() { screenshot "$win" "$file" && "$@"; }
  wait_until "$WAIT_SECONDS" shot_holds "$@"
}

# wait_pixels WINDOW FILE.png WHAT X Y RRGGBB [X Y RRGGBB...]: until the
# window shows every pixel given in its colour, the screenshot left in FILE;
# fails with what it saw when it does not.
wait_pixels() {
  local win=$1 file=$2 what=$3 format="" want=""
  shift 3
  local args=("$@")
  while [ $# -ge 3 ]; do
    format+="%[hex:p{$1,$2}] "
    want+="$3 "
    shift 3
  done
  # One convert both keeps the screenshot and reads it.
  shown() {
    [ "$(xwd -silent -id "$win" 2>/dev/null | convert xwd:- -write "$file" -depth 8 -format "$format" info: 2>/dev/null)" = "$want" ]
  }
  wait_until "$WAIT_SECONDS" shown ||
    fail "$what, after $WAIT_SECONDS s:$( [ -s "$file" ] && pixels_seen "$file" "${args[@]}" || echo " no screenshot of window $win")"
}

# wait_pixel WINDOW X Y RRGGBB WHAT: the same for one pixel, the screenshot
# left in $work/wait.png.
wait_pixel() { wait_pixels "$1" "${work:?}/wait.png" "$5" "$2" "$3" "$4"; }

# wait_file_bytes FILE WHAT FORMAT [ARGS...]: until FILE holds exactly what
# printf makes of FORMAT and ARGS; fails showing both when it does not.
wait_file_bytes() {
  local file=$1 what=$2 want
  shift 2
  want=$(mktemp)
  printf "$@" >"$want"
  if wait_until "$WAIT_SECONDS" cmp -s "$file" "$want"; then
    rm -f "$want"
    return 0
  fi
  local expected seen="no file"
  expected=$(od -An -c "$want" | tr -s ' ')
  rm -f "$want"
  [ -e "$file" ] && seen=$(od -An -c "$file" | tr -s ' ')
  fail "$what: expected '${expected# }', got '${seen# }'"
}

# wait_line FILE N TEXT WHAT: until line N of FILE, without its CR, reads TEXT.
wait_line() {
  line_is() { [ "$(sed -n "$2p" "$1" 2>/dev/null | tr -d '\r')" = "$3" ]; }
  wait_until "$WAIT_SECONDS" line_is "$1" "$2" "$3" ||
    fail "$4: line $2 of $1: expected '$3', got '$(sed -n "$2p" "$1" 2>/dev/null | tr -d '\r')'"
}

# wait_file FILE WHAT: until FILE exists.
wait_file() { wait_until "$WAIT_SECONDS" test -e "$1" || fail "$2: no $1 after $WAIT_SECONDS s"; }

# The editor's helpers, for a test whose window is $win and folder $work.

# A click with the pointer at X Y, in the window. Where it lands is where
# the pointer is when the program gets to it: each click below waits for
# what it does before the pointer moves on.
click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; }
# menu_entry X Y K COLOUR: a right click at (X, Y), then the menu's entry K
# (0 = top), whose button shows COLOUR, opens the dialog, which covers
# (200, 100) to (799, 499) with its dark grey.
menu_entry() {
  local ey=$(( $2 + 6 + 34 * $3 ))
  click "$1" "$2" 3
  wait_pixels "$win" "$work/menu.png" "the menu's entry $3 after a right click at ($1, $2)" $(( $1 + 10 )) "$ey" "$4"
  click $(( $1 + 30 )) "$ey"
  wait_pixels "$win" "$work/dialog.png" "the dialog after the menu's entry $3 at ($(( $1 + 30 )), $ey)" 210 480 323232
  held_from=$(now_us)
}
# The dialog ignores clicks for 300 ms after it opens, and for 200 ms after
# a paste: a click in it waits out what is left of 400 ms from when that was
# seen. Typing need not.
hold_off() {
  local left=$(( held_from + 400000 - $(now_us) ))
  [ "$left" -le 0 ] || sleep "0.$(printf '%06d' "$left")"
}
dialog_click() { hold_off; click "$@"; }
# cell_lit FILE ROW COL: the text grid's cell COL of row ROW shows a
# character: lit pixels right of where the cursor would stand in it.
cell_lit() {
  [ "$(convert "$1" -crop "6x18+$((228 + 10 * $3))+$((143 + 20 * $2))" +repage -colorspace gray -threshold 50% \
    -format '%[fx:round(mean*w*h)]' info:)" -ge 5 ]
}
# wait_typed ROW COL WHAT: until the last character typed, in cell COL of
# row ROW, is drawn: the program takes one typed character a frame, and a
# confirmation before the last would store the text short.
wait_typed() {
  wait_shot "$win" "$work/typed.png" cell_lit "$work/typed.png" "$1" "$2" ||
    fail "$3: no character drawn in cell $2 of row $1 of the text after $WAIT_SECONDS s"
}
# start_http SOURCE ROOT: the tests' HTTP server on 127.0.0.1 at the port the
# loopback build of the program connects to, serving the files under ROOT.
start_http() {
  mkdir -p "$2"
  rm -f "$2/port"
  python3 "$1/tests/server/http_server.py" --root "$2" --port "${VARN_LOOPBACK_PORT:?}" \
    --port-file "$2/port" --lifetime 280 &
  HTTP_PID=$!
  listening() { [ -s "$2/port" ] || ended "$HTTP_PID"; }
  wait_until "$START_SECONDS" listening "$@" || true
  [ -s "$2/port" ] || fail "the test HTTP server could not listen on port $VARN_LOOPBACK_PORT"
}

stop_http() { [ -n "${HTTP_PID:-}" ] && kill "$HTTP_PID" 2>/dev/null || true; }
