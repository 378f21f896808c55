# The fixed cost of a frame, step by step (bench/present_bench.cpp): 1,000
# batched 32x32 sprites in a window of the phone's size and of phone-hd's,
# through every window-system interface and present path the platform has
# (GLX or EGL, drawn into the window directly or copied there), each in a
# process of its own, taking turns, PRESENT_RUNS (default 3) times over.
if [ -n "${DISPLAY:-}" ]; then
  for rep in $(seq 1 "${PRESENT_RUNS:-3}"); do
    for size in "480 320" "960 640"; do
      set -- $size
      loadavg "present w=$1 h=$2"
      for mode in "glx direct" "egl direct" "glx copy" "egl copy"; do
        # shellcheck disable=SC2086
        set -- $size $mode
        VEXEL_GL="$3" VEXEL_PRESENT="$4" "$BUILD/bench/present_bench" --width "$1" --height "$2" --frames "$FRAMES" \
          2>/dev/null | grep -E '^RESULT' >>"$OUT" || true
      done
    done
  done
else
  echo "RESULT suite=present case=none unavailable (no display)" >>"$OUT"
fi
