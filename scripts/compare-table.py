#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs two builds of korvane-table on the same random texts and reports every difference.

    scripts/compare-table.py OLD NEW [--count N] [--seed S] [--jobs J] [--function TEXT]

For each of a comma locale and a point locale, every pair of texts goes through the plain
table, --exact, --trace and --csv, and all of them together through --sweep; stdout, stderr and
the exit status of OLD and NEW must be equal; the CSV rows of either may hold the fields of a
variant (Eps, delta, function) after B, which must be empty and are dropped before comparing. The texts cover short segments, segments near
Eps, long ones, far out on the axis, narrow ones near 2^47, known faults and unreadable texts.
With --function, every run of both minimises that formula (with --anyway), and the CSV rows of
both hold it.
"""
import argparse
import concurrent.futures
import csv
import io
import os
import random
import subprocess
import sys
import tempfile

LOCALES = ["ru_RU.UTF-8", "C"]
MODES = [[], ["--exact"], ["--trace"], ["--csv"]]


def number_text(value, separator, rng):
    forms = [repr(value), f"{value:.17g}", f"{value:.3f}", f"{value:.2e}", f"{value:.6g}"]
    text = rng.choice(forms).replace("inf", "1e400")
    return text.replace(".", separator)


def segment(kind, rng):
    if kind == "short":
        a = rng.uniform(0.44, 10)
        return a, a + rng.uniform(0, 0.05)
    if kind == "near_eps":
        a = rng.uniform(-1, 5)
        return a, a + 0.01 + rng.choice([-1, 0, 1]) * rng.uniform(0, 1e-15)
    if kind == "long":
        return rng.uniform(-5, 3), 10 ** rng.uniform(0.5, 20)
    if kind == "far":
        a = 10 ** rng.uniform(15, 75)
        return a, a * rng.uniform(1.0, 3.0)
    if kind == "near_2_47":
        a = 2.0 ** rng.uniform(44, 48)
        step = 2.0 ** (int(a).bit_length() - 53)
        return a, a + step * rng.randint(1, 8)
    if kind == "ordinary":
        a = rng.uniform(-3, 3)
        return a, a + rng.uniform(0, 6)
    raise ValueError(kind)


FIXED = [("0", "3"), ("1", "2"), ("0,7", "1,4"), ("2", "3"), ("0", "1000000"), ("0", "1,14"),
         ("1" + "0" * 70, "2" + "0" * 70), ("0", "4,4e61"), ("0", "5e61"), ("5000", "6000"),
         ("144276194791376,03", "144276194791376,06"), ("70368744177664", "70368744177664,015625"),
         ("0,64968837948164126", "1,2993767589632828"), ("-5", "0,3"), ("0", "0,01"),
         ("0", "0,449"), ("3", "0"), ("1", "1"), ("-", "3"), ("1-2", "3"), ("1,2,3", "3"),
         ("x", "y"), ("", "3"), ("0", "1" + "0" * 309), (" 5 ", "+6"), (",", "1e1"),
         ("0.5", "3"), ("0,5", "3"), ("1e", "3e+"), ("0", "1e20")]
JUNK = ["", " ", "-", "+", ",", ".", "e", "E5", "--1", "1 2", "\t1", "0x10", "inf", "nan", "пять",
        "1,,2", "1..2", "1e99999", "1e-99999", "  +,5e-1  ", "9" * 400, "1,2.3"]


def texts(count, rng):
    pairs = list(FIXED)
    kinds = ["short", "near_eps", "long", "far", "near_2_47", "ordinary"]
    while len(pairs) < count:
        separator = rng.choice([",", ",", ",", "."])
        if rng.random() < 0.1:
            pairs.append((rng.choice(JUNK), rng.choice(JUNK + ["3"])))
            continue
        a, b = segment(rng.choice(kinds), rng)
        if rng.random() < 0.05:
            a, b = b, a
        pairs.append((number_text(a, separator, rng), number_text(b, separator, rng)))
    return pairs


def run(program, locale, args, stdin=None):
    env = {"LC_ALL": locale, "PATH": "/usr/bin:/bin"}
    done = subprocess.run([program] + args, env=env, capture_output=True, stdin=stdin,
                          timeout=600)
    return done.returncode, done.stdout, done.stderr


# The fields of a CSV row that name the variant (Eps, delta, function); empty for J's own run.
VARIANT_FIELDS = slice(3, 6)


def without_variant(result):
    """The run with its CSV rows, the variant fields dropped where they are seen to be empty."""
    status, out, err = result
    rows = list(csv.reader(io.StringIO(out.decode("utf-8", "surrogateescape"), newline="")))
    header = ["Eps", "delta", "function"]
    if rows and (rows[0][VARIANT_FIELDS] != header or
                 any(any(row[VARIANT_FIELDS]) for row in rows[1:])):
        return status, rows, err
    for row in rows:
        del row[VARIANT_FIELDS]
    return status, rows, err


def same(old_result, new_result, args):
    if "--function" in args:
        return old_result == new_result
    if "--csv" in args or "--sweep" in args:
        return without_variant(old_result) == without_variant(new_result)
    return old_result == new_result


def compare(old, new, locale, args):
    if not same(run(old, locale, args), run(new, locale, args), args):
        return f"{locale} {args!r}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--function")
    options = parser.parse_args()
    variant = ["--function", options.function, "--anyway"] if options.function else []
    rng = random.Random(options.seed)
    pairs = texts(options.count, rng)
    differences = []
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        jobs = [pool.submit(compare, options.old, options.new, locale,
                            variant + mode + [a, b])
                for locale in LOCALES for mode in MODES for a, b in pairs]
        for job in concurrent.futures.as_completed(jobs):
            if job.result():
                differences.append(job.result())
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as sweep:
        for a, b in pairs:
            if "\t" not in a + b and "\n" not in a + b:
                sweep.write(f"{a}\t{b}\n")
        sweep.write("lonely\n# a comment\n\n")
        sweep.flush()
        for locale in LOCALES:
            args = variant + ["--sweep", sweep.name]
            if not same(run(options.old, locale, args), run(options.new, locale, args), args):
                differences.append(f"{locale} --sweep")
    runs = len(LOCALES) * (len(MODES) * len(pairs) + 1)
    for difference in sorted(differences):
        print("differs:", difference)
    print(f"{len(pairs)} pairs of texts, {runs} runs of each program, "
          f"{len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
