#!/usr/bin/env bash
# Fuzzes one of the file readers with libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh TARGET [SECONDS]
#
# TARGET names a folder of tests/fuzz/corpus/ (inflate, gzip, vxz, base64,
# tga, pvr and whatever targets join them). SECONDS defaults to 60.
# Configures build-fuzz/ with clang (-DVEXEL_FUZZ=ON), builds vxfuzz_TARGET
# and runs it on the seeds in tests/fuzz/corpus/TARGET/. New inputs it finds
# go to build-fuzz/fuzz-corpus/TARGET/, crashing ones to
# build-fuzz/fuzz-artifacts/TARGET/. To keep a finding as a regression test,
# copy it into tests/fuzz/corpus/TARGET/ as found-<name> (after a fix): the
# replay test feeds every file there to the target in every test run.
# Inputs are at most 64 KiB, those of tmx and particles at most 4 KiB (a few
# KB reach every path of a map or a particle list, while each KB more can
# inflate to a MB more of tiles or image to work through), and those of the
# property-list target (plist) up to 2 MB, since its hostile lists need room.
# Extra libFuzzer options can be given in FUZZ_OPTIONS (a -max_len there
# wins).
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=$(ls tests/fuzz/corpus | tr '\n' ' ')
TARGET=${1:-}
SECONDS_TO_RUN=${2:-60}
if [ -z "$TARGET" ] || [ ! -d "tests/fuzz/corpus/$TARGET" ] || [[ "$TARGET" == */* ]]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]   (TARGET: $TARGETS)" >&2
  exit 2
fi

# The fuzzers' compiler, and libFuzzer with the sanitizer runtimes of its
# version, which Debian ships apart from the compiler (libclang-rt-N-dev for
# clang N): whichever clang the release offers.
scripts/install-deps.sh clang
CLANG_MAJOR=$(clang -dumpversion | cut -d. -f1)
scripts/install-deps.sh "libclang-rt-$CLANG_MAJOR-dev"

BUILD_DIR=build-fuzz
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXEL_SANITIZE=ON -DVEXEL_FUZZ=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$BUILD_DIR" --target "vxfuzz_$TARGET"

case "$TARGET" in
  tmx|particles) MAX_LEN=4096 ;;
  plist) MAX_LEN=2097152 ;;
  *) MAX_LEN=65536 ;;
esac

WORK="$BUILD_DIR/fuzz-corpus/$TARGET"
ARTIFACTS="$BUILD_DIR/fuzz-artifacts/$TARGET"
mkdir -p "$WORK" "$ARTIFACTS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# shellcheck disable=SC2086
exec "$BUILD_DIR/tests/fuzz/vxfuzz_$TARGET" \
  -max_total_time="$SECONDS_TO_RUN" -max_len="$MAX_LEN" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" ${FUZZ_OPTIONS:-} \
  "$WORK" "tests/fuzz/corpus/$TARGET"
