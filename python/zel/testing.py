"""Bench scripts against the simulated QDM-359, in CI or on a desk without an instrument.

In a pytest module::

    from zel.testing import simulated_instrument   # makes the fixture known to the module

    def test_bench(simulated_instrument):
        sim = simulated_instrument(config="[device]\\nserial = QD000001\\n")
        with zel.Instrument() as inst:
            inst.upload(zel.new(total="10mS"), start=True)
        assert "data" in sim.trace()

Outside pytest, ``with zel.testing.SimulatedInstrument(config=...) as sim:`` does the same.
The configuration text is the simulator's (``[device]`` sections with ``serial``,
``description``, ``firmware``, ``p-in``, ``trigger``, calibration points, faults such as
``silent-after`` and ``fail-open``); without one the bus holds one healthy QDM-359.
"""

import ctypes
import os
import shutil
import tempfile

try:
    import pytest
except ImportError:  # the fixture needs pytest; SimulatedInstrument does not
    pytest = None

_VARIABLES = ("ZEL_FTD2XX_LIBRARY", "QDM359_SIM_CONFIG", "QDM359_SIM_TRACE")


def simulator_library():
    """The simulated QDM-359's driver library: QDM359SIM_LIBRARY when set, else the one
    installed with ZEL (lib/zel/libqdm359sim.so) or built beside this module."""
    named = os.environ.get("QDM359SIM_LIBRARY")
    if named:
        return named
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (
        os.path.join(here, "..", "..", "..", "zel", "libqdm359sim.so"),  # P/lib/python3/dist-packages/zel
        os.path.join(here, "..", "..", "simulator", "libqdm359sim.so"),  # build/python/zel
    ):
        if os.path.exists(candidate):
            return os.path.normpath(candidate)
    raise FileNotFoundError("the simulated QDM-359 (libqdm359sim.so) is not installed; "
                            "set QDM359SIM_LIBRARY to its path")


class SimulatedInstrument:
    """Puts a fresh simulated QDM-359 bus behind zel.Instrument for as long as it is entered:
    its own copy of the simulator library (so no state is left from an earlier one), the
    configuration text, and a trace of every frame it saw."""

    def __init__(self, config=None, folder=None):
        self.config = config
        self._folder = folder
        self._made = None
        self._saved = {}

    def __enter__(self):
        folder = self._folder
        if folder is None:
            folder = self._made = tempfile.mkdtemp(prefix="zel-simulator-")
        os.makedirs(folder, exist_ok=True)
        self.library = os.path.join(folder, "libqdm359sim.so")
        shutil.copyfile(simulator_library(), self.library)
        self.trace_path = os.path.join(folder, "trace.txt")
        self.config_path = os.path.join(folder, "simulator.conf")
        with open(self.config_path, "w", encoding="utf-8") as f:
            f.write(self.config or "")
        self._saved = {name: os.environ.get(name) for name in _VARIABLES}
        os.environ["ZEL_FTD2XX_LIBRARY"] = self.library
        os.environ["QDM359_SIM_CONFIG"] = self.config_path
        os.environ["QDM359_SIM_TRACE"] = self.trace_path
        # Every command binds the driver library for its own run; held here as well, the
        # simulated bus and its instruments' state last from one command to the next, as a
        # real instrument's do.
        self._held = ctypes.CDLL(self.library, mode=os.RTLD_LOCAL | os.RTLD_NOW)
        return self

    def __exit__(self, *exc):
        self._held = None
        for name, value in self._saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        if self._made is not None:
            shutil.rmtree(self._made, ignore_errors=True)
        return False

    def trace(self, serial=None):
        """The frames the simulated instruments saw, one line each; with ``serial`` only that
        instrument's lines, without the serial number."""
        try:
            with open(self.trace_path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        if serial is None:
            return lines
        prefix = serial + " "
        return [line[len(prefix):] for line in lines if line.startswith(prefix)]


if pytest is not None:

    @pytest.fixture
    def simulated_instrument(tmp_path):
        """A factory: ``simulated_instrument(config=TEXT)`` puts a fresh simulated bus with
        that configuration behind zel.Instrument until the test ends, and gives it."""
        entered = []

        def make(config=None):
            while entered:
                entered.pop().__exit__(None, None, None)
            sim = SimulatedInstrument(config, folder=str(tmp_path / f"simulator{len(made)}"))
            made.append(sim)
            entered.append(sim.__enter__())
            return sim

        made = []
        yield make
        while entered:
            entered.pop().__exit__(None, None, None)
