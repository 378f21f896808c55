# The game's run, played headless by game_bench on phone-hd with a fixed
# step and seed: CPU a frame with the software rasteriser on the game's
# thread (LP_NUM_THREADS=0: everything counted on one thread) and with its
# own threads (the game's thread alone, and the whole process), resident
# memory, and, with --callgrind, instructions a frame of the tick alone and
# of the tick and the drawing.
GAME_BENCH="$BUILD/bench/game_bench"
game_run() {
  env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true "$@" 2>/dev/null \
    | grep -E '^RESULT' >>"$OUT" || true
}
game_run LP_NUM_THREADS=0 "$GAME_BENCH" --device phone-hd --frames "$FRAMES" --seed 1
game_run "$GAME_BENCH" --device phone-hd --frames "$FRAMES" --seed 1

if [ "$CALLGRIND" = 1 ]; then
  if command -v valgrind >/dev/null 2>&1; then
    for phase in tick frame; do
      # The drawing under valgrind is slow: 20 frames of it.
      n="$FRAMES"; [ "$phase" = frame ] && n=20
      CG="$(mktemp -d)"
      env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0 \
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$CG/cg.out" \
        "$GAME_BENCH" --device phone-hd --frames "$n" --seed 1 --callgrind "$phase" >/dev/null 2>&1 || true
      PART="$(ls "$CG"/cg.out.* 2>/dev/null | head -1 || true)"
      if [ -n "$PART" ]; then
        ir="$(awk '/^totals:/ {print $2}' "$PART")"
        echo "RESULT suite=game case=callgrind phase=$phase device=phone-hd frames=$n ir=$ir" >>"$OUT"
      fi
      rm -rf "$CG"
    done
  else
    echo "RESULT suite=game case=callgrind phase=none note=valgrind-missing" >>"$OUT"
  fi
fi
