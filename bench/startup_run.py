#!/usr/bin/env python3
"""Time from a program's start to its first presented frame, for the program
as it stands and for the bare SDL + OpenGL ES 1.1 program, taking turns.

Usage: startup_run.py PROGRAM BARE RUNS [--variant NAME VAR=VALUE[,VAR=VALUE...]]...
                      [--bare-variant NAME ARGUMENT]...

A variant is the program once more with those variables in its environment
(the platform's VEXEL_GL and VEXEL_PRESENT choose the way it presents); a
bare variant is the bare program once more with that argument.

Each run starts the process after reading the monotonic clock and reads its
standard error until the line "... first frame presented at T ms" (the
platform logs it with VEXEL_FIRST_PRESENT_LOG set; the bare program always
does); then the program is asked to quit as closing its window would
(SIGTERM). One untimed run of each warms the file cache first. Prints one
RESULT line per program: the median, best and worst of the runs."""
import os
import select
import signal
import subprocess
import sys
import time


def once(cmd, env, limit_s=30.0):
    start = time.monotonic() * 1000.0
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         env=env)
    shown = None
    pending = b""
    deadline = time.monotonic() + limit_s
    # Lines as they come, up to the marker, the end of the output or the limit.
    while shown is None and time.monotonic() < deadline:
        ready, _, _ = select.select([p.stderr], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        chunk = os.read(p.stderr.fileno(), 65536)
        if not chunk:
            break
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            text = line.decode("utf-8", "replace")
            if "first frame presented at" in text:
                try:
                    shown = float(text.rsplit(" at ", 1)[1].split()[0])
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
    env = dict(os.environ, VEXEL_FIRST_PRESENT_LOG="1")
    cases = [("program", [program], env), ("bare", [bare], env)]
    rest = sys.argv[4:]
    while len(rest) >= 3 and rest[0] in ("--variant", "--bare-variant"):
        if rest[0] == "--variant":
            extra = dict(item.split("=", 1) for item in rest[2].split(",") if "=" in item)
            cases.insert(-1, (rest[1], [program], dict(env, **extra)))
        else:
            cases.append((rest[1], [bare, rest[2]], env))
        rest = rest[3:]
    times = {name: [] for name, _, _ in cases}
    for name, cmd, e in cases:
        once(cmd, e)
    for _ in range(runs):
        for name, cmd, e in cases:
            t = once(cmd, e)
            if t is not None:
                times[name].append(t)
    for name, cmd, _ in cases:
        t = sorted(times[name])
        if not t:
            print("RESULT suite=startup case=%s unavailable" % name)
            continue
        print("RESULT suite=startup case=%s binary=%s runs=%d median_ms=%.1f best_ms=%.1f worst_ms=%.1f" % (
            name, os.path.basename(cmd[0]), len(t), t[len(t) // 2], t[0], t[-1]))


if __name__ == "__main__":
    main()
