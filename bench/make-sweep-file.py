#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seeded sweep file that korvane-table and the GSL peer both read.

    bench/make-sweep-file.py OUT [--segments N] [--seed S]

A line a segment, "A<TAB>B" with the point as the separator: a uniform in [0, 0.95], b - a
log-uniform from 10^-1.3 to 10^6. Each number is written in round-trip form, so that both
programs read the same doubles.
"""
import argparse
import random


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--segments", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=20261224)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    with open(options.out, "w", encoding="ascii") as out:
        for _ in range(options.segments):
            a = rng.uniform(0, 0.95)
            b = a + 10 ** rng.uniform(-1.3, 6)
            out.write(f"{a!r}\t{b!r}\n")


if __name__ == "__main__":
    main()
