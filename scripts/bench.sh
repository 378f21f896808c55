#!/usr/bin/env bash
# Frame benchmarks: builds the bench programs and runs the suites of
# bench/suites/, each side by side with its plain-GL floor or LÖVE in a
# window of the same size, then prints each suite's table with its ratios
# and the targets' verdicts.
#
#   scripts/bench.sh [--quick] [--callgrind] [--no-love] [--repeat N] [--suite NAME]... [--update-chart]
#
# --quick        100 frames a case instead of 300
# --callgrind    also counts the engine's instructions per moving batched
#                sprite per frame under valgrind's callgrind (10,000 1x1
#                sprites, 10 frames; takes about a minute)
# --no-love      leaves the peer out
# --repeat N     runs the sprite cases N times over, taking turns with the
#                peer each time; the table shows the medians
# --suite NAME   runs only that suite (repeatable): bench/suites/NAME.sh
# --update-chart copies this run's sprite chart over the committed one,
#                bench/results/sprites.png (for a quiet run meant for
#                bench/RESULTS.md)
#
# Every run writes into the bench build's folder, results/ (or
# $VEXEL_BENCH_RESULTS): results.txt, the suites' RESULT lines; tables.txt,
# the tables as printed; sprites.png, the sprite table drawn as a chart
# (frame time against sprite count). Nothing tracked changes unless
# --update-chart says so.
#
# The machine's load average is recorded before the run and before every
# sprite case (LOADAVG lines); the tables say when it was too busy for the
# figures to mean much.
#
# A suite is a shell fragment, bench/suites/NAME.sh, sourced here with
# ROOT, BUILD, FRAMES, CALLGRIND, LOVE, REPEAT and OUT set and the loadavg
# function defined: it runs its programs (built already, every bench target
# is) and appends their RESULT lines to $OUT; bench/suites/NAME.py, when
# present, prints its table from that file. The sprite suite runs first.
# Where there is no display, the whole run goes under xvfb-run so the engine
# and LÖVE draw in the same kind of window; without xvfb-run the engine
# draws offscreen and the peer is left out.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VEXEL_BENCH_BUILD:-$ROOT/build-bench}"
FRAMES=300
CALLGRIND=0
LOVE=1
REPEAT=1
SUITES=""
UPDATE_CHART=0
want_suite=0
want_repeat=0
for a in "$@"; do
  if [ "$want_suite" = 1 ]; then SUITES="$SUITES $a"; want_suite=0; continue; fi
  if [ "$want_repeat" = 1 ]; then REPEAT="$a"; want_repeat=0; continue; fi
  case "$a" in
    --suite) want_suite=1 ;;
    --repeat) want_repeat=1 ;;
    --quick) FRAMES=100 ;;
    --callgrind) CALLGRIND=1 ;;
    --no-love) LOVE=0 ;;
    --update-chart) UPDATE_CHART=1 ;;
    --inside-x) ;;
    *) echo "usage: scripts/bench.sh [--quick] [--callgrind] [--no-love] [--repeat N] [--suite NAME]... [--update-chart]" >&2; exit 2 ;;
  esac
done

if [[ " $* " != *" --inside-x "* ]]; then
  # perf profiles a frame (perf record -g on vexel_bench) where callgrind is too slow.
  # python3-matplotlib draws the chart.
  "$ROOT/scripts/install-deps.sh" love xvfb valgrind linux-perf python3-matplotlib
  if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$BUILD" --target benches >/dev/null
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 640x480x24" "$0" "$@" --inside-x
  fi
fi

if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
  LOVE=0
fi
command -v love >/dev/null 2>&1 || LOVE=0

RESULTS="${VEXEL_BENCH_RESULTS:-$BUILD/results}"
mkdir -p "$RESULTS"
OUT="$RESULTS/results.txt"
TABLES="$RESULTS/tables.txt"
: >"$OUT"
: >"$TABLES"
# The load average now: "LOADAVG when=WHAT load1=.. load5=.. load15=.. cores=..".
loadavg() {
  read -r l1 l5 l15 _ </proc/loadavg
  echo "LOADAVG when=$1 load1=$l1 load5=$l5 load15=$l15 cores=$(nproc)" >>"$OUT"
}
loadavg start

wants() { [ -z "$SUITES" ] || [[ " $SUITES " == *" $1 "* ]]; }

# The sprite suite first, then the others in name order.
SUITE_FILES="$ROOT/bench/suites/sprites.sh"
for f in "$ROOT"/bench/suites/*.sh; do
  [ "$f" = "$ROOT/bench/suites/sprites.sh" ] || SUITE_FILES="$SUITE_FILES $f"
done
ran=""
for f in $SUITE_FILES; do
  [ -e "$f" ] || continue
  name="$(basename "$f" .sh)"
  wants "$name" || continue
  # shellcheck source=/dev/null
  . "$f"
  loadavg "after suite $name"
  ran="$ran $name"
  {
    echo
    echo "== suite $name"
    if [ -f "$ROOT/bench/suites/$name.py" ]; then python3 "$ROOT/bench/suites/$name.py" "$OUT"; fi
  } | tee -a "$TABLES"
done
loadavg end

if [[ " $ran " == *" sprites "* ]]; then
  # Debian's matplotlib belongs to the system's interpreter.
  CHART_PY="$(command -v /usr/bin/python3 || command -v python3)"
  if "$CHART_PY" "$ROOT/bench/chart.py" "$OUT" "$RESULTS/sprites.png"; then
    if [ "$UPDATE_CHART" = 1 ]; then
      mkdir -p "$ROOT/bench/results"
      cp "$RESULTS/sprites.png" "$ROOT/bench/results/sprites.png"
      echo "chart: $RESULTS/sprites.png, copied to bench/results/sprites.png"
    else
      echo "chart: $RESULTS/sprites.png"
    fi
  else
    echo "(no chart: python3-matplotlib missing?)"
  fi
fi
echo "results: $OUT, tables: $TABLES"
