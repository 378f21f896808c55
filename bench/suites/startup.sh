# Start-up: the time from the program's start to its first presented frame,
# for the program as it stands (farmrunner, its resources built) and for the
# bare SDL + OpenGL ES 1.1 program (bench/bare_bench.cpp), taking turns in one
# run. STARTUP_RUNS (default 15) runs of each.
if [ -n "${DISPLAY:-}" ]; then
  cmake --build "$BUILD" --target farmrunner assets >/dev/null
  loadavg startup
  python3 "$ROOT/bench/startup_run.py" "$BUILD/farmrunner" "$BUILD/bench/bare_bench" "${STARTUP_RUNS:-15}" >>"$OUT"
else
  echo "RESULT suite=startup case=program unavailable (no display)" >>"$OUT"
fi
