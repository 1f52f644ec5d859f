#!/usr/bin/env python3
"""Reference numbers of the voltage-quality evaluation, computed apart from the
program: reads the data files and case descriptions that the evaluation test
writes into VRX20_QUALITY_CASES_DIR and prints the rows of QualityExpected.inc.

Usage: quality_reference.py DIR > tests/quality/QualityExpected.inc

Step by step: record values in volts as the loader makes them (single
precision), 10-minute means over windows counted from the range's start in
whole minutes (periods below 10 minutes), percent of the range's 1 %, keys
by the exclusion rule, the Hoare quicksort by descending key, and the
extremes of the retained slice and of all values.
"""
import json
import math
import os
import struct
import sys

import numpy as np

f32 = np.float32
U_MEANS = (2, 5, 8)  # U1pru, U2pru, U3pru


def days_from_civil(y, m, d):
    y -= m <= 2
    era = (y if y >= 0 else y - 399) // 400
    yoe = y - era * 400
    doy = (153 * (m + (-3 if m > 2 else 9)) + 2) // 5 + d - 1
    doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
    return era * 146097 + doe - 719468


def load(path):
    data = open(path, 'rb').read()
    rng = struct.unpack_from('<f', data, 23)[0]
    phase_flag = struct.unpack_from('<b', data, 31)[0]
    period = struct.unpack_from('<H', data, 46)[0]
    flags = list(data[48:78])
    quantities = [q for q in range(30) if flags[q] == 1]
    scale = float(f32(rng)) * 0.01
    scale = float(f32(scale))  # the float of range x 0.01
    if phase_flag > 0:
        scale = float(f32(scale * (1.0 / math.sqrt(3.0))))
    scale = f32(scale)
    R = 2 * len(quantities) + 6
    records = (len(data) - 1002) // R
    times = []
    values = {q: [] for q in U_MEANS if q in quantities}
    overload = f32(130.0 * float(scale))
    for i in range(records):
        rec = data[1002 + i * R: 1002 + (i + 1) * R]
        for j, q in enumerate(quantities):
            if q not in values:
                continue
            raw = (rec[2 * j] << 8) | rec[2 * j + 1]
            if raw <= 13000:
                v = f32(raw * float(scale) * 0.01)  # in double, as the loader does
            elif raw < 65530:
                v = overload
            else:
                v = f32(0.0)
            values[q].append(v)
        day, month, year, hour, minute = rec[2 * len(quantities): 2 * len(quantities) + 5]
        times.append(days_from_civil(2000 + year, month, day) * 1440 + hour * 60 + minute)
    return dict(scale=scale, period=period, times=times, values=values)


def quicksort(pairs, lo, hi):
    stack = [(lo, hi)]
    while stack:
        lo, hi = stack.pop()
        if lo >= hi:
            continue
        pivot = pairs[lo][1]
        i, j = lo - 1, hi + 1
        while True:
            j -= 1
            while pairs[j][1] < pivot:
                j -= 1
            i += 1
            while pairs[i][1] > pivot:
                i += 1
            if i < j:
                pairs[i], pairs[j] = pairs[j], pairs[i]
            else:
                break
        # lo..j first, then j+1..hi (the order does not change the result).
        stack.append((j + 1, hi))
        stack.append((lo, j))


def max_of(pairs):
    return max((p[0] for p in pairs), default=f32(-1e30))


def min_of(pairs):
    m = f32(1e30)
    for p in pairs:
        if p[0] < m:
            m = p[0]
    return m if m < f32(1e30) else f32(0.0)


def evaluate(d, case):
    times = d['times']
    n = len(times)
    pm = d['period'] // 60
    first, last = times[0], times[-1]
    if case['whole']:
        frm, to = first, last
    else:
        frm, to = first + case['from'], first + case['to']
    if frm > to:
        frm = first
        if frm > to:
            to = last
    if frm < first:
        frm = first
    if to > last:
        to = last

    def boundary(limit):
        i = 0
        while i < n and times[i] <= limit:
            i += 1
        if i == n:
            return n - 1
        return 0 if i == 0 else i - 1

    i0, i1 = boundary(frm), boundary(to)
    gap = False
    sets = {q: [] for q in d['values']}
    if pm < 10:
        c = i0
        t = frm
        while t < to:
            sums = {q: f32(0.0) for q in sets}
            cnt = 0
            s = t
            while s < t + 10 and c < n:
                if times[c] > s:
                    if not s < to:
                        break
                    if times[c] >= s + pm:
                        gap = True
                    s += pm
                else:
                    for q in sets:
                        sums[q] = f32(sums[q] + d['values'][q][c])
                    s += pm
                    c += 1
                    cnt += 1
                    if not s < to:
                        break
            if cnt:
                for q in sets:
                    sets[q].append(f32(sums[q] / f32(cnt)))
            t += 10
    else:
        for q in sets:
            sets[q] = [d['values'][q][i] for i in range(i0, i1 + 1)]

    medium = not (float(f32(d['scale'] * f32(100.0))) < 1000.0)
    lim = case['limits']
    up95, lo95 = (lim[4], lim[5]) if medium else (lim[0], lim[1])
    up100, lo100 = lim[2], lim[3]
    phases = []
    for q in U_MEANS:
        if q not in sets:
            phases.append(None)
            continue
        vals = [f32(v / d['scale']) for v in sets[q]]
        k = len(vals)
        if case['rule'] == 1:
            pairs = [[v, f32(abs(f32(v - f32(100.0))))] for v in vals]
        else:
            tmp = [[v, f32(0)] for v in vals]
            spread = f32(max_of(tmp) - min_of(tmp))
            pairs = [[v, f32(abs(f32(v - spread)))] for v in vals]
        quicksort(pairs, 0, k - 1)
        if case['rule'] == 1:
            first_i, count = int(k * 0.05), int(k * 0.95)
        else:
            first_i = int(k * 0.025)
            count = int(k * 0.975) - first_i
        sl = pairs[first_i:first_i + count]
        mx95 = f32(max_of(sl) - f32(100.0))
        mn95 = f32(min_of(sl) - f32(100.0))
        mx100 = f32(max_of(pairs) - f32(100.0))
        mn100 = f32(min_of(pairs) - f32(100.0))
        p95 = not (mx95 > up95 or mn95 < lo95)
        p100 = not (mx100 > up100 or mn100 < lo100)
        phases.append((k, mx95, mn95, mx100, mn100, p95, p100))
    return dict(pm=pm, gap=gap, length=not (to - frm < 7 * 1440), medium=medium, phases=phases)


def fl(x):
    return '%sf' % repr(float(x)) if math.isfinite(float(x)) else 'NAN'


def main():
    folder = sys.argv[1]
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith('.json'))
    print('// name, period, gap, length passes, medium voltage, and per phase: n, max95, min95,')
    print('// max100, min100, 95 % passes, 100 % passes. Written by quality_reference.py.')
    for name in names:
        case = json.load(open(os.path.join(folder, name + '.json')))
        r = evaluate(load(os.path.join(folder, name + '.vrx')), case)
        ph = []
        for p in r['phases']:
            if p is None:
                ph.append('{}')
            else:
                k, a, b, c, e, p95, p100 = p
                ph.append('{%d, %s, %s, %s, %s, %s, %s}' % (k, fl(a), fl(b), fl(c), fl(e),
                                                          str(p95).lower(), str(p100).lower()))
        print('{"%s", %d, %s, %s, %s, {%s}},' % (name, r['pm'], str(r['gap']).lower(), str(r['length']).lower(),
                                               str(r['medium']).lower(), ', '.join(ph)))


if __name__ == '__main__':
    main()
