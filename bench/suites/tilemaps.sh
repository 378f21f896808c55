# The tile-map suite (sourced by scripts/bench.sh with ROOT, BUILD, FRAMES,
# LOVE and OUT set): a full 100 x 100 layer of 32 x 32 tiles scrolled every
# frame and its load times from plain and gzip-compressed data, then LÖVE
# drawing the same tiles from a static sprite batch in a window of the same
# size.
TILEMAPS_BENCH="$BUILD/bench/tilemaps_bench"
if [ -x "$TILEMAPS_BENCH" ]; then
  "$TILEMAPS_BENCH" --case all --frames "$FRAMES" 2>/dev/null | grep -E '^RESULT suite=tilemaps' >>"$OUT" || true
else
  echo "tilemaps: $TILEMAPS_BENCH is not built" >&2
fi
if [ "$LOVE" = 1 ]; then
  love "$ROOT/bench/love/tilemaps" "$FRAMES" 20 10 0 2>/dev/null | grep -E '^RESULT suite=tilemaps' >>"$OUT" || true
  love "$ROOT/bench/love/tilemaps" "$FRAMES" 20 10 1 2>/dev/null | grep -E '^RESULT suite=tilemaps' >>"$OUT" || true
fi
