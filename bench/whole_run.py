#!/usr/bin/env python3
"""Whole-run timing of a tool as a process on the headless backend (no
display): the median wall time of a run next to the same binary printing
its usage text, which is the cost of starting the process, and the run's
peak resident memory.

  bench/whole_run.py [--runs N] [--directory DIR] BINARY -- ARGUMENTS...

The runs happen in a fresh directory under DIR (default: the system's
temporary directory), where the tool writes its files.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, directory, environment, must_succeed=True):
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=directory, env=environment,
                             stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if must_succeed and os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--directory", default=None)
    parser.add_argument("binary")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()

    binary = os.path.abspath(options.binary)
    arguments = [os.path.abspath(a) if os.path.exists(a) else a for a in options.arguments]
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory(dir=options.directory) as directory:
        for _ in range(10):  # warm the page cache
            run_once([binary, *arguments], directory, environment)
            run_once([binary], directory, environment, must_succeed=False)
        runs, starts, peak = [], [], 0
        for _ in range(options.runs):  # interleaved, so drift hits both alike
            elapsed, rss = run_once([binary, *arguments], directory, environment)
            runs.append(elapsed)
            peak = max(peak, rss)
            # The usage text may end with status 1; it is timed all the same.
            starts.append(run_once([binary], directory, environment, must_succeed=False)[0])

    run_ms = statistics.median(runs) * 1000
    start_ms = statistics.median(starts) * 1000
    name = os.path.basename(binary)
    print(f"{name} {' '.join(options.arguments)}: median {run_ms:.2f} ms over {options.runs} runs")
    print(f"{name} (usage text, the start of the process): median {start_ms:.2f} ms")
    print(f"ratio run / start: {run_ms / start_ms:.3f}")
    print(f"peak resident memory of the run: {peak} KiB")


if __name__ == "__main__":
    main()
