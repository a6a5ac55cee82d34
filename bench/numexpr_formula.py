"""The yardstick of formula entry: numexpr evaluating the formula benchmark's formulas over
262144 samples on one thread (as the formula is evaluated). Prints one line per formula, its
name and the median CPU time of one evaluation in seconds, or exits with 2 when numexpr is
missing."""
import math
import statistics
import sys
import time

try:
    import numexpr
    import numpy
except ImportError:
    sys.exit(2)

COUNT = 262144
S = 100e-9  # the sampling time of the formula benchmark, in seconds
numexpr.set_num_threads(1)
n = numpy.arange(COUNT, dtype=numpy.float64)
t = n * S
x = numpy.ones(COUNT)
T = COUNT * S
pi = math.pi
formulas = {
    "BM_FormulaSine": "2.5*sin(2*pi*t*1000/T) + 0.5",
    "BM_FormulaConditionalOnX": "x*where(t < T/2, exp(-t/(T/8)), -cos(2*pi*n/1024))",
}
for name, formula in formulas.items():
    numexpr.evaluate(formula)
    times = []
    for _ in range(15):
        start = time.process_time()
        numexpr.evaluate(formula)
        times.append(time.process_time() - start)
    print(name, statistics.median(times))
