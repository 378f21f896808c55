#!/usr/bin/env python3
"""Time from a program's start to its first presented frame, for the program
as it stands and for the bare SDL + OpenGL ES 1.1 program, taking turns.

Usage: startup_run.py PROGRAM BARE RUNS [PROGRAM_ARGS...]

Each run starts the process after reading the monotonic clock and reads its
standard error until the line "... first frame presented at T ms" (the
platform logs it with VEXEL_FIRST_PRESENT_LOG set; the bare program always
does); then the program is asked to quit as closing its window would
(SIGTERM). One untimed run of each warms the file cache first. Prints one
RESULT line per program: the median, best and worst of the runs."""
import os
import signal
import subprocess
import sys
import time


def once(cmd, env):
    start = time.monotonic() * 1000.0
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, errors="replace", env=env)
    shown = None
    for line in p.stderr:
        if "first frame presented at" in line:
            try:
                shown = float(line.rsplit(" at ", 1)[1].split()[0])
            except (IndexError, ValueError):
                pass
            break
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
    try:
        p.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
    return None if shown is None else shown - start


def main():
    program, bare, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    args = sys.argv[4:]
    env = dict(os.environ, VEXEL_FIRST_PRESENT_LOG="1")
    cases = [("program", [program] + args), ("bare", [bare])]
    times = {name: [] for name, _ in cases}
    for name, cmd in cases:
        once(cmd, env)
    for _ in range(runs):
        for name, cmd in cases:
            t = once(cmd, env)
            if t is not None:
                times[name].append(t)
    for name, cmd in cases:
        t = sorted(times[name])
        if not t:
            print("RESULT suite=startup case=%s unavailable" % name)
            continue
        print("RESULT suite=startup case=%s binary=%s runs=%d median_ms=%.1f best_ms=%.1f worst_ms=%.1f" % (
            name, os.path.basename(cmd[0]), len(t), t[len(t) // 2], t[0], t[-1]))


if __name__ == "__main__":
    main()
