#!/usr/bin/env python3
"""Reference figures for kaplan_meier_test.cpp, computed apart from the suite's code.

Product-limit estimate over the distinct times, events before censorings at a tie;
Greenwood's sum of d / (n (n - d)) over the event times; log-log limits
S^exp(+-z w) with w = sqrt(sum) / |ln S|, none where S is 1 or 0.
Prints time, at risk, events, censored, S, lower, upper for each cohort.
"""
import math

Z = 1.959963984540054


def km(patients):
    s, greenwood = 1.0, 0.0
    for t in sorted(set(time for time, _ in patients)):
        n = sum(1 for time, _ in patients if time >= t)
        d = sum(1 for time, event in patients if time == t and event)
        c = sum(1 for time, event in patients if time == t and not event)
        s *= 1 - d / n
        if d and n > d:
            greenwood += d / (n * (n - d))
        if s in (0.0, 1.0):
            lower = upper = None
        else:
            w = math.sqrt(greenwood) / abs(math.log(s))
            lower, upper = s ** math.exp(Z * w), s ** math.exp(-Z * w)
        yield t, n, d, c, s, lower, upper


COHORTS = {
    # Freireich et al. (1963), remission weeks of the 6-MP arm; 0 = censored.
    "6-MP": [(6, 1), (6, 1), (6, 1), (6, 0), (7, 1), (9, 0), (10, 1), (10, 0), (11, 0),
             (13, 1), (16, 1), (17, 0), (19, 0), (20, 0), (22, 1), (23, 1), (25, 0),
             (32, 0), (32, 0), (34, 0), (35, 0)],
    "ties": [(1, 1), (2, 1), (2, 1), (2, 0), (3, 0), (4, 1)],
    "three events": [(1, 1), (2, 1), (3, 1)],
    "twenty events": [(k, 1) for k in range(1, 21)],
    # S after the twelfth event is 1/2, computed as 0.5000000000000001.
    "one half in floating point": [(k, 1) for k in range(1, 13)] + [(20, 0)] * 12,
}

if __name__ == "__main__":
    for name, patients in COHORTS.items():
        print(name)
        for row in km(patients):
            print(*row[:4], *(repr(v) for v in row[4:]))
