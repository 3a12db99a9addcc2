#!/usr/bin/env python3
"""Whole-run timing of a tool as a process on the headless backend (no
display): the median wall time of a run next to the same binary printing
its usage text, which is the cost of starting the process, and the run's
peak resident memory (GNU time's). With --against, the same binary on other arguments
is timed in the same interleaved series, and the ratio of the two runs is
printed too; with --bare, so is a bare process (bench/bare_process, a C++
program that prints one line).

  bench/whole_run.py [--runs N] [--directory DIR] [--against "ARGUMENTS"] \
      [--bare BARE_BINARY] BINARY -- ARGUMENTS...

The runs happen in a fresh directory under DIR (default: the system's
temporary directory), where the tool writes its files.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, directory, environment, must_succeed=True):
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=directory, env=environment,
                             stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, _ = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if must_succeed and os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed


def peak_kib(command, directory, environment):
    """The run's peak resident memory as GNU time reports it. A child of
    this script would count the memory of the Python it was forked from."""
    measured = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=directory,
                              env=environment, stdout=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(measured.stderr.split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--directory", default=None)
    parser.add_argument("--against", default=None,
                        help="the arguments of a second run to compare with, as one string")
    parser.add_argument("--bare", default=None,
                        help="a bare process to time in the same series")
    parser.add_argument("binary")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()

    binary = os.path.abspath(options.binary)

    def command(arguments):
        return [binary] + [os.path.abspath(a) if os.path.exists(a) else a for a in arguments]

    run_command = command(options.arguments)
    against = shlex.split(options.against) if options.against is not None else None
    against_command = command(against) if against is not None else None
    bare_command = [os.path.abspath(options.bare)] if options.bare else None
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory(dir=options.directory) as directory:
        for _ in range(10):  # warm the page cache
            run_once(run_command, directory, environment)
            if against_command:
                run_once(against_command, directory, environment)
            run_once([binary], directory, environment, must_succeed=False)
            if bare_command:
                run_once(bare_command, directory, environment)
        runs, others, starts, bares = [], [], [], []
        for _ in range(options.runs):  # interleaved, so drift hits all alike
            runs.append(run_once(run_command, directory, environment))
            if against_command:
                others.append(run_once(against_command, directory, environment))
            # The usage text may end with status 1; it is timed all the same.
            starts.append(run_once([binary], directory, environment, must_succeed=False))
            if bare_command:
                bares.append(run_once(bare_command, directory, environment))
        peak = max(peak_kib(run_command, directory, environment) for _ in range(5))

    run_ms = statistics.median(runs) * 1000
    start_ms = statistics.median(starts) * 1000
    name = os.path.basename(binary)
    print(f"{name} {' '.join(options.arguments)}: median {run_ms:.2f} ms over {options.runs} runs")
    if against_command:
        other_ms = statistics.median(others) * 1000
        print(f"{name} {' '.join(against)}: median {other_ms:.2f} ms")
        print(f"ratio run / against: {run_ms / other_ms:.3f}")
    print(f"{name} (usage text, the start of the process): median {start_ms:.2f} ms")
    print(f"ratio run / start: {run_ms / start_ms:.3f}")
    if bare_command:
        bare_ms = statistics.median(bares) * 1000
        print(f"bare process: median {bare_ms:.2f} ms")
        print(f"ratio run / bare process: {run_ms / bare_ms:.3f}")
    print(f"peak resident memory of the run (GNU time): {peak} KiB")


if __name__ == "__main__":
    main()
