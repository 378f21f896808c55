#!/usr/bin/env bash
# Frame benchmarks: builds vexel_bench and runs every case, the plain-GL
# floor in the same window and LÖVE's sprite batch in a window of the same
# size, then prints one table with the ratios and the targets' verdicts.
#
#   scripts/bench.sh [--quick] [--callgrind] [--no-love] [--repeat N] [--suite NAME]...
#
# --quick      100 frames a case instead of 300
# --callgrind  also counts the engine's instructions per moving batched
#              sprite per frame under valgrind's callgrind (10,000 1x1
#              sprites, 10 frames; takes about a minute)
# --no-love    leaves the peer out
# --repeat N   runs the sprite cases N times over, taking turns with the
#              peer each time; the table shows the medians
# --suite NAME runs only that suite (repeatable); "sprites" is the one
#              below, every other is bench/suites/NAME.sh
#
# The machine's load average is recorded before the run and before every
# case (LOADAVG lines); the tables say when it was too busy for the figures
# to mean much. The sprite table is also drawn as a chart,
# bench/results/sprites.png (frame time against sprite count).
#
# A suite of bench/suites/ is a shell fragment sourced here with ROOT,
# BUILD, FRAMES, CALLGRIND, LOVE and OUT set: it runs its programs (built
# already, every bench target is) and appends their RESULT lines to $OUT;
# bench/suites/NAME.py, when present, prints its table from that file.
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
    --inside-x) ;;
    *) echo "usage: scripts/bench.sh [--quick] [--callgrind] [--no-love] [--repeat N] [--suite NAME]..." >&2; exit 2 ;;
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

BENCH="$BUILD/bench/vexel_bench"
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
  LOVE=0
fi
command -v love >/dev/null 2>&1 || LOVE=0

OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
# The load average now: "LOADAVG when=WHAT load1=.. load5=.. load15=.. cores=..".
loadavg() {
  read -r l1 l5 l15 _ </proc/loadavg
  echo "LOADAVG when=$1 load1=$l1 load5=$l5 load15=$l15 cores=$(nproc)" >>"$OUT"
}
loadavg start
run() { "$BENCH" "$@" --frames "$FRAMES" 2>/dev/null | grep -E '^(RESULT|CALLGRIND)' >>"$OUT" || true; }

wants() { [ -z "$SUITES" ] || [[ " $SUITES " == *" $1 "* ]]; }

if wants sprites; then
  for rep in $(seq 1 "$REPEAT"); do
    for T in 1 32; do
      for N in 1000 10000 50000; do
        loadavg "case n=$N texels=$T"
        run --case batch --n "$N" --texels "$T"
        # The same quads with plain GL alone in a process: the memory floor the
        # engine's own bytes per sprite are counted from.
        "$BENCH" --case floor --n "$N" --texels "$T" --frames 60 2>/dev/null | grep -E '^RESULT' >>"$OUT" || true
        run --case self --n "$N" --texels "$T" --no-floor
        if [ "$LOVE" = 1 ]; then
          love "$ROOT/bench/love" "$N" "$T" "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
        fi
      done
    done
  done
  for N in 1000 10000 50000; do run --case actions --n "$N" --texels 1 --no-floor; done
  run --case label --texels 1

  if [ "$CALLGRIND" = 1 ]; then
    if command -v valgrind >/dev/null 2>&1; then
      CG="$(mktemp -d)"
      (cd "$CG" && valgrind --tool=callgrind --callgrind-out-file="$CG/cg.out" \
         "$BENCH" --case batch --n 10000 --texels 1 --callgrind 10 >/dev/null 2>&1) || true
      # The dump at the client request holds the 10 frames alone.
      PART="$(ls "$CG"/cg.out.* 2>/dev/null | head -1)"
      if [ -n "$PART" ]; then
        python3 "$ROOT/bench/callgrind_sum.py" "$PART" vexel_bench,libm.so.6 100000 "(anonymous namespace)::" \
          | sed 's/^/CGLINE /' >>"$OUT"
      fi
      rm -rf "$CG"
    else
      echo "CGLINE valgrind is not installed" >>"$OUT"
    fi
  fi

fi
loadavg end
if wants sprites; then
  python3 "$ROOT/bench/table.py" "$OUT"
  mkdir -p "$ROOT/bench/results"
  # Debian's matplotlib belongs to the system's interpreter.
  CHART_PY="$(command -v /usr/bin/python3 || command -v python3)"
  "$CHART_PY" "$ROOT/bench/chart.py" "$OUT" "$ROOT/bench/results/sprites.png" || echo "(no chart: python3-matplotlib missing?)"
fi

for f in "$ROOT"/bench/suites/*.sh; do
  [ -e "$f" ] || continue
  name="$(basename "$f" .sh)"
  wants "$name" || continue
  echo
  echo "== suite $name"
  # shellcheck source=/dev/null
  . "$f"
  if [ -f "$ROOT/bench/suites/$name.py" ]; then python3 "$ROOT/bench/suites/$name.py" "$OUT"; fi
done
