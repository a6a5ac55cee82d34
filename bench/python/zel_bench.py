#!/usr/bin/python3
"""The Python module against honest yardsticks, interleaved in one process (medians of several
rounds, so a busy machine slows both alike): zel.open against numpy.fromfile of the same
bytes, w.samples on the largest waveform against the smallest, w.sine over 262144 samples
against the same command run by the extension without the Python layer, and inst.upload
against zeltool upload of the same file to the simulated instrument.
Usage: bench/python/zel_bench.py BUILD_FOLDER [ROUNDS]; prints one goal line per measure."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
sys.path.insert(0, os.path.join(build, "python"))
os.environ.setdefault("ZELTOOL_TIME", "1760000000")

import numpy as np  # noqa: E402

import zel  # noqa: E402
from zel import _zel  # noqa: E402
from zel.testing import SimulatedInstrument  # noqa: E402

failed = False


def goal(work, ratio, limit):
    global failed
    ok = ratio <= limit
    failed = failed or not ok
    print(f"{work:<68} {ratio:8.3f}   goal <= {limit:<5} {'pass' if ok else 'FAIL'}")


def best_of(function, repeat):
    """The median of `repeat` timings of one call, in seconds."""
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def ratio(own, yardstick, repeat):
    """The median of own over the median of the yardstick, the two taken in turns."""
    mine, theirs = [], []
    for _ in range(rounds):
        mine.append(best_of(own, repeat))
        theirs.append(best_of(yardstick, repeat))
    return statistics.median(mine) / statistics.median(theirs), statistics.median(mine)


folder = tempfile.mkdtemp(prefix="zel-bench-")
os.chdir(folder)
os.environ["XDG_CONFIG_HOME"] = os.path.join(folder, "config")

large = zel.new(sampling="1uS", count=262144)
large.sine(period="262144uS", t1="1mS", v1=2, phase=0, repeat=262)
large.save("large.zel")
size = os.path.getsize("large.zel")



def kept(read, count=8):
    """Reads the file `count` times keeping every result, as a script keeps what it opens:
    each waveform is a document of its own with its own samples, as each array is."""
    def run():
        results = [read() for _ in range(count)]
        del results
    return run


r, t = ratio(kept(lambda: zel.open("large.zel")),
             kept(lambda: np.fromfile("large.zel", dtype=np.uint8, count=size)), 1)
goal(f"zel.open 262144 samples / numpy.fromfile, results kept ({t / 8 * 1e3:.2f} ms)", r, 1.5)
# Each result dropped at once: numpy's next array reuses the block just freed, already
# mapped, while every opened waveform maps the pages of a fresh document. A figure only.
r, t = ratio(lambda: zel.open("large.zel"),
             lambda: np.fromfile("large.zel", dtype=np.uint8, count=size), 5)
print(f"{'  (each dropped at once: ' + f'{t * 1e3:.2f} ms, ratio {r:.3f})':<68}")

small = zel.new(sampling="1uS", count=20)
r, t = ratio(lambda: large.samples, lambda: small.samples, 2000)
goal(f"w.samples at 262144 / at 20 samples ({t * 1e6:.2f} us)", r, 1.2)

arguments = [_zel.LENT_WAVEFORM, "--period", "262144uS", "--t1", "1mS", "--v1", "2",
             "--phase", "0", "--repeat", "262"]
session = large._live()
r, t = ratio(lambda: large.sine(period="262144uS", t1="1mS", v1=2, phase=0, repeat=262),
             lambda: _zel.run("sine", arguments, session), 5)
goal(f"w.sine 262144 samples / the command run in-process ({t * 1e3:.2f} ms)", r, 1.2)

with SimulatedInstrument():
    zeltool = os.path.join(build, "zeltool")
    instrument = zel.Instrument()

    def tool_upload():
        subprocess.run([zeltool, "upload", "large.zel"], check=True, capture_output=True)

    r, t = ratio(lambda: instrument.upload(large), tool_upload, 3)
    goal(f"inst.upload 262144 samples / zeltool upload ({t * 1e3:.2f} ms)", r, 1.1)

sys.exit(1 if failed else 0)
