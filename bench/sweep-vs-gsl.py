#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""korvane-table --sweep beside a C program that runs GSL's golden section with its bracket search
on the same seeded file of segments.

    bench/sweep-vs-gsl.py BUILD [--core N] [--pairs P] [--table PROGRAM]

The two are timed in turn on one pinned core, P pairs (7 by default), after one run of each;
prints each pair, the medians of the ratios of wall and of processor time (user and system), and
the largest resident memory of each program, korvane-table's also on a file ten times as long,
where it must stay what it was. BUILD is a build with -DKORVANE_BENCH=ON, whose
bench/korvane_gsl_sweep is built where GSL is found; --table times another korvane-table. Needs
taskset and GNU time.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent


def timed(command, core, work):
    """Runs the command on the core, its output dropped: wall seconds, processor seconds, KiB.

    The resident memory is GNU time's, since a child forked from Python starts with Python's.
    """
    env = dict(os.environ, LC_ALL="C")
    rss = pathlib.Path(work) / "rss"
    start = time.perf_counter()
    process = subprocess.Popen(["taskset", "-c", str(core), "/usr/bin/time", "-f", "%M", "-o",
                                str(rss)] + command, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"sweep-vs-gsl: {command[0]} failed")
    return wall, usage.ru_utime + usage.ru_stime, int(rss.read_text().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--core", type=int, default=14)
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--table", type=pathlib.Path)
    options = parser.parse_args()
    table = options.table or options.build / "korvane-table"
    peer = options.build / "bench" / "korvane_gsl_sweep"
    for program in (table, peer):
        if not os.access(program, os.X_OK):
            sys.exit(f"sweep-vs-gsl: {program} is not built")
    with tempfile.TemporaryDirectory() as work:
        segments = pathlib.Path(work) / "segments.txt"
        long = pathlib.Path(work) / "long.txt"
        subprocess.run([HERE / "make-sweep-file.py", segments], check=True)
        subprocess.run([HERE / "make-sweep-file.py", long, "--segments", "200000"], check=True)
        ours = [str(table), "--sweep", str(segments)]
        theirs = [str(peer), str(segments)]
        timed(ours, options.core, work)
        timed(theirs, options.core, work)
        wall_ratios, cpu_ratios, our_rss, their_rss = [], [], 0, 0
        for pair in range(1, options.pairs + 1):
            our_wall, our_cpu, rss = timed(ours, options.core, work)
            our_rss = max(our_rss, rss)
            their_wall, their_cpu, rss = timed(theirs, options.core, work)
            their_rss = max(their_rss, rss)
            wall_ratios.append(our_wall / their_wall)
            cpu_ratios.append(our_cpu / their_cpu)
            print(f"pair {pair}: korvane-table {our_wall:.4f} s ({our_cpu:.4f} s processor), "
                  f"GSL {their_wall:.4f} s ({their_cpu:.4f} s), ratio {wall_ratios[-1]:.2f} "
                  f"({cpu_ratios[-1]:.2f})")
        print(f"median ratio of {options.pairs} pairs: {statistics.median(wall_ratios):.2f} in wall "
              f"time, {statistics.median(cpu_ratios):.2f} in processor time (goal: at most 8)")
        _, _, long_rss = timed([str(table), "--sweep", str(long)], options.core, work)
        print(f"largest resident memory: korvane-table {our_rss} KiB, {long_rss} KiB on "
              f"{sum(1 for _ in open(long))} lines; GSL {their_rss} KiB")


if __name__ == "__main__":
    main()
