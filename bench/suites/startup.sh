# Start-up: the time from the program's start to its first presented frame,
# for the program as it stands (farmrunner, its resources built) and for the
# bare SDL + OpenGL ES 1.1 program (bench/bare_bench.cpp), taking turns in one
# run. STARTUP_RUNS (default 15) runs of each.
if [ -n "${DISPLAY:-}" ]; then
  cmake --build "$BUILD" --target farmrunner assets >/dev/null
  loadavg startup
  # Also the program through EGL with the copy, the way every frame was
  # presented before the window's surface was drawn into, and the bare
  # program through GLX as the platform makes its contexts.
  python3 "$ROOT/bench/startup_run.py" "$BUILD/farmrunner" "$BUILD/bench/bare_bench" "${STARTUP_RUNS:-15}" \
    --variant program_egl_copy VEXEL_GL=egl,VEXEL_PRESENT=copy --bare-variant bare_glx --glx >>"$OUT"
else
  echo "RESULT suite=startup case=program unavailable (no display)" >>"$OUT"
fi
