# The particle suite (sourced by scripts/bench.sh): full pools of 1,000 and
# 10,000 particles of 8 and 32 pixels, additive, through the quad and the
# point renderer, the view alone, and LÖVE's particle system in a window of
# the same size. Three rounds, the cases of one size side by side in each,
# so that a change in the machine's load reaches all of them alike; the
# table takes the median round.
PARTICLES_BENCH="$BUILD/bench/particles_bench"
for ROUND in 1 2 3; do
  for N in 1000 10000; do
    for PX in 8 32; do
      for R in quad point none; do
        "$PARTICLES_BENCH" --renderer "$R" --n "$N" --px "$PX" --frames "$FRAMES" 2>/dev/null | grep '^RESULT' >>"$OUT" || true
      done
      if [ "$LOVE" = 1 ]; then
        love "$ROOT/bench/love/particles" "$N" "$PX" "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
      fi
    done
  done
  # LÖVE's frame with one particle: its fixed cost, beside the view's.
  if [ "$LOVE" = 1 ]; then
    love "$ROOT/bench/love/particles" 1 8 "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
  fi
done
