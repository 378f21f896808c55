# The grid suite (sourced by scripts/bench.sh with ROOT, BUILD, FRAMES,
# CALLGRIND, LOVE and OUT): Waves3D over the 480 x 320 scene of sprites on
# three grid sizes, each side by side with LÖVE drawing the same scene into
# a canvas shown through a mesh of the same vertex count; the same scene
# without the effect, on both sides; and, under callgrind, the engine's own instructions
# (grid_bench and libm) over a few frames with and without each grid.
GRID_BENCH="$BUILD/bench/grid_bench"
GRID_SIZES="15x10 32x24 100x100"
GRID_CG_FRAMES=5

"$GRID_BENCH" --grid 15x10 --no-grid --frames "$FRAMES" 2>/dev/null | grep '^RESULT' >>"$OUT" || true
if [ "$LOVE" = 1 ]; then
  love "$ROOT/bench/love/grids" 0 0 "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
fi
for G in $GRID_SIZES; do
  "$GRID_BENCH" --grid "$G" --frames "$FRAMES" 2>/dev/null | grep '^RESULT' >>"$OUT" || true
  if [ "$LOVE" = 1 ]; then
    love "$ROOT/bench/love/grids" "${G%x*}" "${G#*x}" "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
  fi
done

if command -v valgrind >/dev/null 2>&1; then
  GRID_CG="$(mktemp -d)"
  for G in plain $GRID_SIZES; do
    if [ "$G" = plain ]; then args="--grid 15x10 --no-grid"; else args="--grid $G"; fi
    rm -f "$GRID_CG"/cg.out*
    # shellcheck disable=SC2086
    (cd "$GRID_CG" && LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$GRID_CG/cg.out" \
       "$GRID_BENCH" $args --callgrind "$GRID_CG_FRAMES" >/dev/null 2>&1) || true
    PART="$(ls "$GRID_CG"/cg.out.* 2>/dev/null | head -1)"
    if [ -n "$PART" ]; then
      python3 "$ROOT/bench/callgrind_sum.py" "$PART" grid_bench,libm.so.6 >"$GRID_CG/sum" || true
      echo "CGGRID grid=$G frames=$GRID_CG_FRAMES $(sed -n 1p "$GRID_CG/sum")" >>"$OUT"
    fi
  done
  rm -rf "$GRID_CG"
else
  echo "CGGRID valgrind is not installed" >>"$OUT"
fi
