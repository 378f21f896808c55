#!/usr/bin/env python3
"""Fails unless every CTest test of a build has a time limit (a TIMEOUT
property above 0): a test that hangs is then ended and reported, instead of
holding the run until a CI job's own limit ends it with nothing said.

    test_limits.py --ctest ctest --build-dir build
    test_limits.py --listing file.json    (a listing read instead)

The tests are read from `ctest --show-only=json-v1`, which lists them as a
run would, with the ones GoogleTest's discovery and the suites file add.
"""
import argparse
import json
import subprocess
import sys


def tests_without_a_limit(listing):
    without = []
    for test in listing["tests"]:
        limits = [p.get("value") for p in test.get("properties", []) if p.get("name") == "TIMEOUT"]
        if not any(isinstance(v, (int, float)) and v > 0 for v in limits):
            without.append(test["name"])
    return without


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ctest", default="ctest")
    parser.add_argument("--build-dir")
    parser.add_argument("--listing")
    args = parser.parse_args()
    if args.listing:
        with open(args.listing, encoding="utf-8") as f:
            listing = json.load(f)
    else:
        out = subprocess.run([args.ctest, "--test-dir", args.build_dir, "--show-only=json-v1"],
                             capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            print(f"ctest --show-only=json-v1 failed ({out.returncode}): {out.stderr}")
            return 1
        listing = json.loads(out.stdout)
    count = len(listing.get("tests", []))
    if count == 0:
        print("no tests listed")
        return 1
    without = tests_without_a_limit(listing)
    if without:
        print(f"{len(without)} of {count} tests have no time limit (TIMEOUT):")
        for name in without:
            print(f"  {name}")
        return 1
    print(f"all {count} tests have a time limit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
