#!/usr/bin/env python3
"""lumbrel in its window (DISPLAY must name an X server): the time from the
start of the process to its first presented frame, and the peak resident
memory of a whole windowed run.

  bench/window_start.py [--runs N] FIRST_FRAME LUMBREL -- ARGUMENTS...

FIRST_FRAME is bench/first_frame (lumbrel with a stopwatch: it prints the
monotonic clock when the first frame is shown); LUMBREL is the tool itself,
whose peak memory is read after it has drawn everything and waited a second
for its key, then been ended. Medians over the runs.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_ms(command, directory):
    start = time.monotonic_ns()
    child = subprocess.Popen(command, cwd=directory, stdout=subprocess.PIPE,
                             stdin=subprocess.DEVNULL)
    line = child.stdout.readline()
    child.send_signal(signal.SIGTERM)
    child.wait()
    if not line:
        sys.exit(f"{command[0]} presented no frame")
    return (int(line) - start) / 1e6


def peak_kib(command, directory):
    child = subprocess.Popen(command, cwd=directory, stdout=subprocess.DEVNULL,
                             stdin=subprocess.DEVNULL)
    time.sleep(1.0)
    if child.poll() is not None:
        sys.exit(f"{command[0]} ended early with status {child.returncode}")
    child.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("first_frame")
    parser.add_argument("lumbrel")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("window_start.py needs an X display (run it under xvfb-run)")
    arguments = [os.path.abspath(a) if os.path.exists(a) else a for a in options.arguments]
    timed = [os.path.abspath(options.first_frame), *arguments]
    tool = [os.path.abspath(options.lumbrel), *arguments]
    with tempfile.TemporaryDirectory() as directory:
        first_frame_ms(timed, directory)  # warm the page cache
        starts = [first_frame_ms(timed, directory) for _ in range(options.runs)]
        peaks = [peak_kib(tool, directory) for _ in range(5)]
    driver = os.environ.get("SDL_RENDER_DRIVER", "SDL's default")
    print(f"lumbrel {' '.join(options.arguments)}, render driver {driver}:")
    print(f"  start to first presented frame: median {statistics.median(starts):.1f} ms, "
          f"range {min(starts):.1f} to {max(starts):.1f} ms over {options.runs} runs")
    print(f"  peak resident memory of a windowed run: median {statistics.median(peaks)} KiB")


if __name__ == "__main__":
    main()
