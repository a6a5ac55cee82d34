"""The yardstick of the CSV import: numpy.loadtxt over the same kind of file as the reader's
benchmark (262144 values, one per line). Prints the best of three times in seconds, or exits
with 2 when numpy is missing."""
import math
import os
import sys
import tempfile
import time

try:
    import numpy
except ImportError:
    sys.exit(2)

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "values.csv")
    with open(path, "w") as f:
        for i in range(262144):
            f.write(repr(5.0 * math.sin(i * 0.001) + 1e-3 * (i % 7)) + "\n")
    best = math.inf
    for _ in range(3):
        start = time.perf_counter()
        numpy.loadtxt(path)
        best = min(best, time.perf_counter() - start)
print(best)
