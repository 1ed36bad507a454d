#!/usr/bin/env python3
"""Interleaved rounds of our bench and its peers, for a ratio that a swing of the machine cannot
hand to one side: every side is one long-lived, warmed-up process that times a round when asked
(the --serve protocol: a number of passes in, the mean microseconds per formula out). Rounds go
ours, peer, ... and then the reverse order, each round about --round-ms long, and each round's ratio
compares neighbours in time. Prints each side's median round and the median of the per-round
ratios (with their spread); the last line per peer reads "ratio NAME MEDIAN".

usage: rounds.py [--rounds N] [--round-ms MS] [--settle-ms MS] NAME=COMMAND ...   (the first side is ours)
"""
import shlex
import statistics
import subprocess
import sys
import time


def main():
    args = sys.argv[1:]
    rounds, round_ms, settle_ms = 15, 80.0, 40.0
    sides = []
    while args:
        a = args.pop(0)
        if a == "--rounds":
            rounds = int(args.pop(0))
        elif a == "--round-ms":
            round_ms = float(args.pop(0))
        elif a == "--settle-ms":
            settle_ms = float(args.pop(0))
        else:
            name, _, command = a.partition("=")
            sides.append((name, command))
    if len(sides) < 2:
        sys.exit(__doc__)
    procs = [subprocess.Popen(shlex.split(c), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
             for _, c in sides]

    def ask(i, passes):
        """The side's mean microseconds per formula over the passes, and the round's wall time."""
        # A pause first: what the side before left running (a peer's collector finishing on the
        # other core) would otherwise be timed into this side's round.
        time.sleep(settle_ms / 1000.0)
        p = procs[i]
        t0 = time.monotonic()
        p.stdin.write("%d\n" % passes)
        p.stdin.flush()
        answer = p.stdout.readline()
        if not answer:
            sys.exit("%s ended without an answer" % sides[i][0])
        return float(answer), (time.monotonic() - t0) * 1000.0

    # One pass each to size the rounds, then a second look so that a slow first pass does not
    # leave a side with rounds too short to be steady.
    count = len(sides)
    passes = [1] * count
    for _ in range(2):
        for i in range(count):
            _, total_ms = ask(i, passes[i])
            passes[i] = max(1, round(passes[i] * round_ms / max(total_ms, 1e-3)))

    times = [[] for _ in range(count)]
    ratios = [[] for _ in range(count)]
    for r in range(rounds):
        order = list(range(count)) if r % 2 == 0 else list(reversed(range(count)))
        got = {i: ask(i, passes[i])[0] for i in order}
        for i in range(count):
            times[i].append(got[i])
            if i:
                ratios[i].append(got[i] / got[0])
    for p in procs:
        p.stdin.close()
        p.wait()

    for i, (name, _) in enumerate(sides):
        t = sorted(times[i])
        print("%s: median %.2f us/formula (best %.2f, worst %.2f; %d rounds of %d passes)"
              % (name, statistics.median(t), t[0], t[-1], rounds, passes[i]))
    for i in range(1, count):
        q = sorted(ratios[i])
        lo, hi = q[len(q) // 4], q[(3 * len(q)) // 4]
        print("%s/%s per round: median %.2fx (quartiles %.2f-%.2fx, range %.2f-%.2fx)"
              % (sides[i][0], sides[0][0], statistics.median(q), lo, hi, q[0], q[-1]))
    for i in range(1, count):
        print("ratio %s %.4f" % (sides[i][0], statistics.median(ratios[i])))


if __name__ == "__main__":
    main()
