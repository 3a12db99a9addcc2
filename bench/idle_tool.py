#!/usr/bin/env python3
"""CPU of a built tool waiting in its window with nothing happening: starts
it (DISPLAY must name an X server), lets it settle, then reads its user and
system time from /proc over the given seconds, and ends it.

  bench/idle_tool.py [--settle S] [--seconds N] BINARY -- ARGUMENTS...
"""
import argparse
import os
import signal
import subprocess
import sys
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--settle", type=float, default=2.0)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("binary")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("idle_tool.py needs an X display (run it under xvfb-run)")
    child = subprocess.Popen([options.binary, *options.arguments], stdout=subprocess.DEVNULL)
    time.sleep(options.settle)
    if child.poll() is not None:
        sys.exit(f"{options.binary} ended early with status {child.returncode}")
    before, start = cpu_seconds(child.pid), time.monotonic()
    time.sleep(options.seconds)
    used, elapsed = cpu_seconds(child.pid) - before, time.monotonic() - start
    child.send_signal(signal.SIGTERM)
    child.wait()
    name = os.path.basename(options.binary)
    print(f"{name} idle in its window: {100 * used / elapsed:.2f} % of one core over {elapsed:.1f} s")


if __name__ == "__main__":
    main()
