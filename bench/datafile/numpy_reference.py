#!/usr/bin/env python3
"""Decodes data files with numpy into float arrays, the reference for the
loader's benchmark.

For each file given it reads the file, decodes the header's ranges and
quantity flags, and turns every record into float arrays the way the
program's loader does: values in volts and amperes with overload and missing
marks, cosines and angles of the phase angles, the powers of complete phases,
record times as days since 1899-12-30 with a validity check, the status flags
and whether times go backwards. It prints one line per file:

    <path> median_ms=<ms> min_ms=<ms> records=<n>
"""
import statistics
import sys
import time

import numpy as np

HEADER = 1002
DEG = np.float64(np.float32(0.0174532924))
MONTH_DAYS = np.array([0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31])


def f32(header, at):
    return float(np.frombuffer(header[at:at + 4].tobytes(), dtype='<f4')[0])


def decode(path):
    raw = np.fromfile(path, dtype=np.uint8)
    h = raw[:HEADER]
    flags = h[48:78]
    qs = np.nonzero(flags == 1)[0]
    n = len(qs)
    length = 2 * n + 6
    count = (raw.size - HEADER) // length

    voltage = np.float32(f32(h, 23) * 0.01)
    if np.int8(h[31].astype(np.int8)) > 0:
        voltage = np.float32(voltage * (1.0 / np.sqrt(3.0)))
    ranges = [f32(h, 143), f32(h, 147), f32(h, 151), f32(h, 155)]
    if h[242] == 0 or np.any(h[243:247] == 0):
        ranges = [f32(h, 27)] * 4
    cur = [np.float32(r * 0.01) for r in ranges]  # I1, I2, I3, I0
    offset = f32(h, 159)
    temperature = h[243] == 13

    rec = np.dtype([('v', '>u2', (n,)), ('d', 'i1'), ('m', 'i1'), ('y', 'i1'),
                    ('h', 'i1'), ('mi', 'i1'), ('s', 'u1')])
    r = np.frombuffer(raw, dtype=rec, count=count, offset=HEADER)
    v = r['v']

    out = {}
    status = np.zeros(count, dtype=np.uint8)
    angles = {}
    for j, q in enumerate(qs):
        x = v[:, j]
        group = q // 3
        if group >= 7:
            xf = x.astype(np.float64)
            cos = np.where(x > 36000, 1.0, np.cos(xf * DEG * 0.01)).astype(np.float32)
            out[q] = cos
            if q % 3 == 2:
                a = xf * 0.01
                a[(a >= 360.0) | (x > 36000)] = 0.0
                angles[group - 7] = a.astype(np.float32)
            continue
        if group <= 2:
            scale, off, bit = voltage, 0.0, 0x80 >> group
            over = np.float32(130.0 * voltage)
        elif group == 3:
            scale, off, bit = cur[3], offset, 0x10
            over = np.float32(183.3 * cur[3] + offset) if temperature else np.float32(130.0 * cur[3])
        else:
            scale, off, bit = cur[group - 4], 0.0, 0x08 >> (group - 4)
            over = np.float32(130.0 * scale)
        normal = x <= 13000
        missing = x >= 65530
        overload = ~normal & ~missing
        val = np.where(normal, x * np.float64(scale) * 0.01 + off, np.where(missing, 0.0, over))
        out[q] = val.astype(np.float32)
        status |= np.where(overload, bit, 0).astype(np.uint8)
        status |= missing.astype(np.uint8)

    powers = {}
    for k in range(3):
        u, i, f = 2 + 3 * k, 14 + 3 * k, 23 + 3 * k
        if u in out and i in out:
            s = (out[u].astype(np.float64) * out[i]).astype(np.float32)
            powers[('S', k)] = s
            if f in out:
                powers[('P', k)] = (s.astype(np.float64) * out[f]).astype(np.float32)
                powers[('Q', k)] = (np.sin(angles[k] * 0.0174532924) * s).astype(np.float32)
    for kind in 'SPQ':
        if all((kind, k) in powers for k in range(3)):
            powers[(kind, 'total')] = (powers[(kind, 0)].astype(np.float64) + powers[(kind, 1)] +
                                       powers[(kind, 2)]).astype(np.float32)

    day, month = r['d'].astype(np.int64), r['m'].astype(np.int64)
    year = 2000 + r['y'].astype(np.int64)
    hour, minute = r['h'].astype(np.int64), r['mi'].astype(np.int64)
    ok = (month >= 1) & (month <= 12) & (day >= 1) & (hour >= 0) & (hour < 24) & (minute >= 0) & (minute < 60)
    leap = ((year % 4 == 0) & (year % 100 != 0)) | (year % 400 == 0)
    ok &= day <= MONTH_DAYS[np.clip(month, 0, 12)] + ((month == 2) & leap)
    if not ok.all():
        raise ValueError('impossible date in record %d' % int(np.argmin(ok)))
    # Days from 1970-01-01 of the civil date, then from 1899-12-30.
    y = year - (month <= 2)
    era = np.floor_divide(y, 400)
    yoe = y - era * 400
    doy = (153 * (month + np.where(month > 2, -3, 9)) + 2) // 5 + day - 1
    days = era * 146097 + yoe * 365 + yoe // 4 - yoe // 100 + doy - 719468 + 25569
    times = days + (hour * 3600000.0 + minute * 60000.0) / 86400000.0
    backwards = bool(np.any(np.diff(times) < 0))
    status |= (r['s'] & 1).astype(np.uint8)
    raw_status = r['s'].copy()
    return count, out, angles, powers, times, status, raw_status, backwards


def main():
    repeat = 30
    for path in sys.argv[1:]:
        decode(path)  # warm the file cache
        runs = []
        for _ in range(repeat):
            t0 = time.perf_counter()
            count = decode(path)[0]
            runs.append((time.perf_counter() - t0) * 1000.0)
        print('%s median_ms=%.3f min_ms=%.3f records=%d' % (path, statistics.median(runs), min(runs), count))


if __name__ == '__main__':
    main()
