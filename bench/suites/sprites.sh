# The sprite suite (sourced by scripts/bench.sh with ROOT, BUILD, FRAMES,
# CALLGRIND, LOVE, REPEAT and OUT set, and its loadavg function): 1,000,
# 10,000 and 50,000 moving sprites of 1x1 and 32x32 texels, batched, with
# the plain-GL floor of the same quads in the same window, alone in a
# process (its memory per quad), self-drawn (in runs, and each on its own:
# self-direct), and LÖVE's sprite batch in a
# window of the same size; REPEAT rounds, taking turns; then the sprites
# moved by actions and a changing label. With CALLGRIND=1 also the
# engine's instructions per moving batched sprite per frame under
# valgrind's callgrind (10,000 1x1 sprites, 10 frames; about a minute).
SPRITES_BENCH="$BUILD/bench/vexel_bench"
sprites_run() {
  "$SPRITES_BENCH" "$@" --frames "$FRAMES" 2>/dev/null | grep -E '^(RESULT|CALLGRIND)' >>"$OUT" || true
}

for rep in $(seq 1 "$REPEAT"); do
  for T in 1 32; do
    for N in 1000 10000 50000; do
      loadavg "case n=$N texels=$T"
      sprites_run --case batch --n "$N" --texels "$T"
      # The same quads with plain GL alone in a process: the memory floor the
      # engine's own bytes per sprite are counted from.
      "$SPRITES_BENCH" --case floor --n "$N" --texels "$T" --frames 60 2>/dev/null | grep -E '^RESULT' >>"$OUT" || true
      sprites_run --case self --n "$N" --texels "$T" --no-floor
      # The same with every sprite drawing on its own (deferred drawing off).
      sprites_run --case self-direct --n "$N" --texels "$T" --no-floor
      if [ "$LOVE" = 1 ]; then
        love "$ROOT/bench/love" "$N" "$T" "$FRAMES" 20 10 2>/dev/null | grep '^RESULT' >>"$OUT" || true
      fi
    done
  done
done
for N in 1000 10000 50000; do sprites_run --case actions --n "$N" --texels 1 --no-floor; done
sprites_run --case label --texels 1

if [ "$CALLGRIND" = 1 ]; then
  if command -v valgrind >/dev/null 2>&1; then
    SPRITES_CG="$(mktemp -d)"
    (cd "$SPRITES_CG" && LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$SPRITES_CG/cg.out" \
       "$SPRITES_BENCH" --case batch --n 10000 --texels 1 --callgrind 10 >/dev/null 2>&1) || true
    # The dump at the client request holds the 10 frames alone.
    PART="$(ls "$SPRITES_CG"/cg.out.* 2>/dev/null | head -1)"
    if [ -n "$PART" ]; then
      python3 "$ROOT/bench/callgrind_sum.py" "$PART" vexel_bench,libm.so.6 100000 "spritebench::,vxbench::" \
        | sed 's/^/CGLINE /' >>"$OUT"
    fi
    rm -rf "$SPRITES_CG"
  else
    echo "CGLINE valgrind is not installed" >>"$OUT"
  fi
fi
