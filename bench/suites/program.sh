# The program suite (sourced by scripts/bench.sh with ROOT, BUILD, FRAMES,
# CALLGRIND, LOVE and OUT set): the frame rate the program's director
# reaches on the real clock, the display link and the timer driver in turn,
# three rounds each, for FRAMES / 60 seconds a round (5 s by default).
PROGRAM_BENCH="$BUILD/bench/program_bench"
PROGRAM_SECONDS=$(( FRAMES / 60 ))
[ "$PROGRAM_SECONDS" -ge 1 ] || PROGRAM_SECONDS=1
for round in 1 2 3; do
  for driver in displaylink timer; do
    "$PROGRAM_BENCH" --driver "$driver" --seconds "$PROGRAM_SECONDS" 2>/dev/null | grep -E '^RESULT' >>"$OUT" || true
  done
done
