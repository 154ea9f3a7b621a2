#!/usr/bin/env bash
# Runs the test cases that need a resolver that never answers, in a network
# and mount namespace of their own: only the loopback interface, up, and a
# resolv.conf naming a name server at 127.0.0.1 that takes every query and
# answers none (deaf_dns.py). Nothing outside the namespace sees either.
# Exits 77, counted as skipped, where such a namespace cannot be made.
# Usage: deaf_resolver.sh TEST_BINARY [PYTHON]
set -u
bin=$1
python=${2:-python3}
here=$(cd "$(dirname "$0")" && pwd)

if [ "${VARN_IN_DEAF_NS:-}" != 1 ]; then
  if ! unshare -m -n true 2>/dev/null; then
    echo "SKIP: no network namespace may be made here"
    exit 77
  fi
  VARN_IN_DEAF_NS=1 exec unshare -m -n bash "$0" "$@"
fi

work=$(mktemp -d)
dns=
cleanup() {
  [ -n "$dns" ] && kill "$dns" 2>/dev/null && wait "$dns" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up || { echo "SKIP: the loopback interface cannot be brought up"; exit 77; }
# Long resolver waits, so that only the program's own deadline can end one.
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:2\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf || { echo "SKIP: resolv.conf cannot be replaced"; exit 77; }

"$python" -I -S "$here/deaf_dns.py" --log "$work/dns.log" --ready "$work/ready" --lifetime 300 &
dns=$!
for _ in $(seq 6000); do
  [ -s "$work/ready" ] && break
  kill -0 "$dns" 2>/dev/null || break
  sleep 0.01
done
[ -s "$work/ready" ] || { echo "FAIL: the deaf name server did not start"; exit 1; }

VARN_DEAF_DNS_LOG="$work/dns.log" "$bin" --gtest_filter='*DeafResolver*' >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || { echo "FAIL: the cases failed (status $status)"; exit 1; }
ran=$(grep -c '^\[       OK \]' "$work/out")
if grep -q '^\[  SKIPPED \]' "$work/out" || [ "$ran" -lt 2 ]; then
  echo "FAIL: $ran cases ran, some were skipped"
  exit 1
fi
echo "PASS: $ran cases with a resolver that never answers"
