# The effects suite (sourced by scripts/bench.sh with ROOT, BUILD, FRAMES,
# CALLGRIND, LOVE and OUT set): the render texture with and without reading
# its pixels back, its sprites drawn one by one and by a batch node, beside
# LÖVE drawing the same into a canvas; each side's empty frame (clearing and
# presenting the window) as its floor; three rounds taken in turns so both
# see the same load. Then 100 motion streaks.
EFFECTS="$BUILD/bench/effects_bench"
effects_run() { "$EFFECTS" "$@" --frames "$FRAMES" 2>/dev/null | grep -E '^RESULT' >>"$OUT" || true; }
effects_love() {
  [ "$LOVE" = 1 ] || return 0
  love "$ROOT/bench/love/effects" "$1" "$2" "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
}
for round in 1 2 3; do
  effects_run --case empty
  effects_love 0 0
  for RB in 0 1; do
    flag=""
    [ "$RB" = 1 ] && flag="--readback"
    effects_run --case rt --n 100 $flag
    effects_run --case rt --n 100 --batch $flag
    effects_love 100 "$RB"
  done
done
effects_run --case streaks --n 100
