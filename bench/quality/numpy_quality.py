#!/usr/bin/env python3
"""The voltage-quality evaluation's steps in numpy, the reference for the
quality benchmark.

For the data file given (records of U1pru, U2pru and U3pru only, 1-minute
period, no gaps): the record values are turned into volts first, outside the
timed part, as the program's evaluation also starts from the values the
loader decoded. Timed, over the whole file: 10-minute means of whole
windows, percent of the range's 1 %, keys |v - 100|, a sort by descending
key, and the extremes of the retained 95 % and of all values.
Prints: <path> median_ms=<ms> min_ms=<ms> values=<n>
"""
import statistics
import sys
import time

import numpy as np


def decode(raw_records, scale):
    """The record values in volts, as the loader decodes them."""
    raw = raw_records[:, :6].reshape(-1, 3, 2).astype(np.uint16)
    raw = (raw[:, :, 0] << 8) | raw[:, :, 1]
    volts = ((raw.astype(np.float32) * scale).astype(np.float64) * 0.01).astype(np.float32)
    volts[raw > 13000] = np.float32(130.0 * float(scale))
    volts[raw >= 65530] = 0
    return volts


def evaluate(volts, scale, period_minutes):
    per_window = 10 // period_minutes
    windows = (len(volts) - 1) // per_window  # the last record starts no window
    means = volts[:windows * per_window].reshape(windows, per_window, 3).sum(axis=1, dtype=np.float32)
    means /= np.float32(per_window)
    percent = means / scale
    out = []
    for k in range(3):
        values = percent[:, k]
        keys = np.abs(values - np.float32(100))
        order = np.argsort(-keys, kind='quicksort')
        ordered = values[order]
        n = len(ordered)
        first, count = int(n * 0.05), int(n * 0.95)
        part = ordered[first:first + count]
        out.append((part.max() - 100, part.min() - 100, ordered.max() - 100, ordered.min() - 100))
    return out, windows


def main():
    path = sys.argv[1]
    data = np.fromfile(path, dtype=np.uint8)
    header = data[:1002]
    rng = float(np.frombuffer(header[23:27].tobytes(), dtype='<f4')[0])
    scale = np.float32(rng * 0.01)
    period = int(header[46]) | (int(header[47]) << 8)
    records = data[1002:]
    records = records[:len(records) // 12 * 12].reshape(-1, 12)
    volts = decode(records, scale)
    times = []
    n = 0
    for _ in range(15):
        start = time.perf_counter()
        _, n = evaluate(volts, scale, period // 60)
        times.append((time.perf_counter() - start) * 1000)
    print('%s median_ms=%.3f min_ms=%.3f values=%d' % (path, statistics.median(times), min(times), n))


if __name__ == '__main__':
    main()
