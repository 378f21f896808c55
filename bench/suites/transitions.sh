# The transitions suite (sourced by scripts/bench.sh with ROOT, BUILD,
# FRAMES, CALLGRIND, LOVE and OUT set): every effect transition's frame
# times between two busy scenes, and a WavesTiles3D on a 100 x 100 tiled
# grid, at 480 x 320 and at 1024 x 768. A run of 300 frames a case gives
# three timed rounds of each transition, 100 frames one.
TRANSITIONS_BENCH="$BUILD/bench/transitions_bench"
TRANSITIONS_ROUNDS=$(( FRAMES / 100 ))
[ "$TRANSITIONS_ROUNDS" -ge 1 ] || TRANSITIONS_ROUNDS=1
for SIZE in 480x320 1024x768; do
  "$TRANSITIONS_BENCH" --size "$SIZE" --rounds "$TRANSITIONS_ROUNDS" --frames "$FRAMES" 2>/dev/null \
    | grep '^RESULT' >>"$OUT" || true
done
echo "LOAD $(cut -d' ' -f1-3 /proc/loadavg) cores=$(nproc)" >>"$OUT"
