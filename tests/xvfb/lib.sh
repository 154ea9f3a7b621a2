# Shared pieces of the real-window tests: a private X server, finding a
# window, reading its pixels. Sourced by the test_*.sh scripts.
set -euo pipefail
# No sound card here; a test that listens sets the disk driver itself.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# A test that places its sheet around today sets `today`; a run over
# midnight cannot match, and says so.
fail() {
  echo "FAIL: $*" >&2
  [ -z "${today:-}" ] || [ "$(date +%F)" = "$today" ] || echo "(the date changed while the test ran: run it again)" >&2
  exit 1
}

# -noreset: otherwise the server resets each time its last client leaves
# (a program closed, a check done) and turns away whoever connects meanwhile.
start_xvfb() {
  local n
  for n in $(seq 50); do
    local d=$(( (RANDOM % 400) + 100 ))
    [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] && continue
    Xvfb ":$d" -screen 0 "${XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$d"
    local i
    for i in $(seq 100); do
      if xdpyinfo >/dev/null 2>&1; then return 0; fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "no X server could be started"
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

stop_xvfb() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true; }

# wait_window PATTERN: prints the id of the first mapped window whose name matches.
wait_window() {
  local i id
  for i in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# screenshot WINDOW FILE.png
screenshot() { xwd -silent -id "$1" | convert xwd:- "$2"; }

# pixel FILE.png X Y: prints the colour as RRGGBB (hex, upper case).
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | tail -n 1 |
    sed -E 's/.*#([0-9A-Fa-f]{6}).*/\1/' | tr 'a-f' 'A-F'
}

# size FILE.png: prints WxH
size() { identify -format '%wx%h' "$1"; }

expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; }

# start_http SOURCE ROOT: the tests' HTTP server on 127.0.0.1 at the port the
# loopback build of the program connects to, serving the files under ROOT.
start_http() {
  mkdir -p "$2"
  rm -f "$2/port"
  python3 "$1/tests/server/http_server.py" --root "$2" --port "${VARN_LOOPBACK_PORT:?}" \
    --port-file "$2/port" --lifetime 280 &
  HTTP_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$2/port" ] && return 0
    kill -0 "$HTTP_PID" 2>/dev/null || break
    sleep 0.05
  done
  fail "the test HTTP server could not listen on port $VARN_LOOPBACK_PORT"
}

stop_http() { [ -n "${HTTP_PID:-}" ] && kill "$HTTP_PID" 2>/dev/null || true; }
