#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   SANITIZE=thread  build with ThreadSanitizer and run only the tests of
#               the work done on other threads (the texture cache's
#               asynchronous loads, the game's loading screen)
#   BUILD_DIR   build folder (default: build, or build-asan with SANITIZE=1,
#               build-tsan with SANITIZE=thread, so that each build keeps its
#               own)
set -euo pipefail
cd "$(dirname "$0")/.."
# With an X server of its own and a window manager for the tests of the game
# in a real window (tests/game/shell_window_test.cpp), and the X library's
# input extension they click with.
scripts/install-deps.sh xvfb openbox libx11-6 libxtst6
SAN=OFF
TSAN=OFF
DEFAULT_BUILD_DIR=build
# The tests a run runs (CTest's -R): all of them but under ThreadSanitizer.
TESTS=
if [ "${SANITIZE:-0}" = thread ]; then
  TSAN=ON
  DEFAULT_BUILD_DIR=build-tsan
  TESTS='^(TextureCacheTest|ShellLoading)[.]'
  # A race makes the test's process end with status 66, after its report.
  export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1}
elif [ "${SANITIZE:-0}" = 1 ]; then
  SAN=ON
  DEFAULT_BUILD_DIR=build-asan
  # intercept_tls_get_addr=0: the leak checker's record of a dynamic TLS
  # block (one the GL driver's libraries allocate) can be garbage with this
  # glibc, and its tracer then crashes at exit, always for the same process
  # layout, so a second run crashes as well.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Mesa's shader disk-cache thread can still be ending when the leak checker
# stops the threads at exit; the tests need no cache.
export MESA_SHADER_CACHE_DISABLE=true
# llvmpipe rasterises on the calling thread: no driver threads for the leak
# checker to stop at exit, and the small test surfaces do not need them.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
BUILD_DIR=${BUILD_DIR:-$DEFAULT_BUILD_DIR}
JOBS=$(nproc)
cmake -S . -B "$BUILD_DIR" -G Ninja -DVEXEL_SANITIZE=$SAN -DVEXEL_SANITIZE_THREAD=$TSAN
cmake --build "$BUILD_DIR" -j "$JOBS"
if ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" ${TESTS:+-R "$TESTS"}; then exit 0; fi
# The leak checker's own tracer thread can crash while it stops a process at
# exit, after every test in it passed; that says nothing about our code. Only
# the failed tests whose own output shows that crash are run once more, and
# their second run decides; any other failure fails the run.
[ "$SAN" = ON ] || exit 1
LOG="$BUILD_DIR/Testing/Temporary/LastTest.log"
FAILED="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
[ -f "$LOG" ] && [ -f "$FAILED" ] || exit 1
# The failed tests, one name a line, each marked by whether its block of the
# log holds the crash.
crashed=$(awk -v failed="$FAILED" '
  BEGIN { while ((getline line < failed) > 0) { sub(/^[0-9]+:/, "", line); want[line] = 1 } }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /LeakSanitizer has encountered a fatal error/ { if (name in want) hit[name] = 1 }
  END {
    for (n in want) if (!(n in hit)) { print "other failure: " n > "/dev/stderr"; bad = 1 }
    if (bad) exit 1
    for (n in hit) print n
  }' "$LOG") || exit 1
[ -n "$crashed" ] || exit 1
echo "== the leak checker crashed in these tests; running them once more:"
echo "$crashed"
# Exact names: every regular-expression character escaped.
regex=$(printf '%s\n' "$crashed" | sed -e 's/[][\\.^$*+?(){}|]/\\&/g' -e 's/^/^/' -e 's/$/$/' | paste -sd'|')
ctest --test-dir "$BUILD_DIR" --output-on-failure -R "$regex"
