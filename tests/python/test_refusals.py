"""Refusals raise zel.Refused with zeltool's message (without its prefix, options named as
keywords) and change nothing; wrong arguments fail before anything is done."""

import os
import re
import signal
import subprocess
import sys
import textwrap
import warnings

import numpy as np
import pytest

import zel


@pytest.fixture
def waveform(scratch, zeltool):
    zeltool("new", "z.zel", "--sampling", "1uS", "--count", "4000")
    zeltool("sine", "z.zel", *"--period 4mS --t1 1mS --v1 2 --phase 0".split())
    return zel.open("z.zel")


def zeltool_messages(result):
    """zeltool's messages on standard error, without "zeltool: " and the file's name."""
    messages = re.split(r"^zeltool: ", result.stderr, flags=re.MULTILINE)[1:]
    return [m.rstrip("\n").removeprefix("z.zel: ") for m in messages]


# (case, zeltool command and options, the same through the module, the keywords' spelling of
# the message). Each is refused by the form or the command, not by the argument check.
REFUSALS = [
    ("a sine period of fewer than 4 samples", ["sine", "--period", "4mS", "--t1", "3uS"],
     lambda w: w.sine(period="4mS", t1="3uS"), "t1"),
    ("an edit start beyond the end", ["dc", "--period", "1mS", "--v0", "1", "--start", "5mS"],
     lambda w: w.dc(period="1mS", v0=1, start="5mS"), "start"),
    ("an edit start off the grid with exact_start",
     ["dc", "--period", "1mS", "--v0", "1", "--start", "1.5uS", "--exact-start"],
     lambda w: w.dc(period="1mS", v0=1, start="1.5uS", exact_start=True), "exact_start"),
    ("a formula that cannot be read", ["formula", "--expr", "sin(", "--period", "1mS"],
     lambda w: w.formula("sin(", period="1mS"), "expr"),
    ("a repeat count out of range", ["output", "--repeat", "300"],
     lambda w: w.output(repeat=300), "repeat"),
    ("a missing data file", ["import", "missing.csv"],
     lambda w: w.import_file("missing.csv"), None),
    ("an operation on no number", ["modify", "--copy-start", "0S", "--copy-period", "1mS",
                                   "--amplify", "x"],
     lambda w: w.modify(copy_start="0S", copy_period="1mS", amplify="x"), "amplify"),
]


@pytest.mark.parametrize("case, command, script, keyword", REFUSALS,
                         ids=[r[0] for r in REFUSALS])
def test_refusals_name_what_zeltool_names_and_change_nothing(scratch, zeltool, waveform, case,
                                                              command, script, keyword):
    before = (scratch / "z.zel").read_bytes()
    samples = waveform.samples.copy()
    info = waveform.info()
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        with pytest.raises(zel.Refused) as refused:
            script(waveform)
    assert waveform.samples.tobytes() == samples.tobytes()
    assert waveform.info() == info
    assert not waveform._live().can_redo
    waveform.save("after.zel")
    assert (scratch / "after.zel").read_bytes() == before
    assert (scratch / "z.zel").read_bytes() == before

    result = zeltool(command[0], "z.zel", *command[1:], check=False)
    assert result.returncode == 1
    expected = "\n".join(zeltool_messages(result))
    if keyword is not None:
        option = "--" + keyword.rstrip("_").replace("_", "-")
        assert option in expected
        expected = expected.replace(option, keyword)
    assert "\n".join([str(n.message) for n in notes] + [str(refused.value)]) == expected
    assert (scratch / "z.zel").read_bytes() == before


@pytest.mark.parametrize("call, error, words", [
    (lambda w: w.sine(period="4mS", colour="red"), TypeError, "unexpected keyword argument 'colour'"),
    (lambda w: w.sine(period=0.004), TypeError, "period= is a time"),
    (lambda w: w.sine(period=4), TypeError, "period= is a time"),
    (lambda w: w.dc(period="1mS", v0=1, exact_start="yes"), TypeError, "flag"),
    (lambda w: w.dc(period="1mS", v0=True), TypeError, "not True or False"),
    (lambda w: w.dc(period="1mS", v0=1, op="divide"), ValueError,
     "op is replace, add, subtract or multiply"),
    (lambda w: w.dc(period="1mS", v0=1, output="x.zel"), TypeError, "'output'"),
    (lambda w: w.noise(period="1mS", rms=1, op="subtract"), ValueError, "no 減算"),
    (lambda w: w.sine(period="4mS", t0="0S", phase=0), ValueError,
     "t0 and phase exclude each other"),
    (lambda w: w.output(range="0..5"), ValueError, "range is -5..5 or 0..10"),
    (lambda w: w.apply(np.zeros((2, 2)), data_sampling="1uS"), ValueError, "one-dimensional"),
    (lambda w: w.apply(np.zeros(3, complex), data_sampling="1uS"), TypeError, "real numbers"),
    (lambda w: w.apply(np.zeros(zel.MAX_SAMPLES + 1), data_sampling="1uS"), ValueError,
     "at most 262144 values; the array holds 262145"),
    (lambda w: w.apply(np.array([1.0, np.nan]), data_sampling="1uS"), ValueError, "nan or inf"),
    (lambda w: w.apply([1.0], data_sampling="1uS", column=2), TypeError, "'column'"),
], ids=lambda v: v if isinstance(v, str) else None)
def test_wrong_arguments_fail_before_anything_is_done(scratch, waveform, call, error, words):
    before = waveform.samples.copy()
    with pytest.raises(error) as raised:
        call(waveform)
    assert not isinstance(raised.value, zel.Refused)
    assert words in str(raised.value)
    assert waveform.samples.tobytes() == before.tobytes()
    assert waveform.info()["editCount"] == 1


def test_an_unreadable_file_is_refused_with_the_readers_message(scratch):
    (scratch / "bad.zel").write_bytes(b"\0" * 100)
    with pytest.raises(zel.Refused) as refused:
        zel.open("bad.zel")
    assert str(refused.value)
    assert (scratch / "bad.zel").read_bytes() == b"\0" * 100


def test_a_save_that_cannot_be_written_leaves_nothing(scratch, waveform):
    with pytest.raises(zel.Refused):
        waveform.save(scratch / "no such folder" / "x.zel")
    assert not (scratch / "no such folder").exists()


def test_a_script_killed_while_saving_leaves_the_old_file(scratch, waveform):
    old = (scratch / "z.zel").read_bytes()
    # The child saves a different waveform over the file again and again until it is killed.
    child = subprocess.Popen([sys.executable, "-c", textwrap.dedent("""
        import sys, zel
        w = zel.open("z.zel")
        w.dc(period="4mS", v0=3)
        sys.stdout.write("saving\\n"); sys.stdout.flush()
        while True:
            w.save("z.zel")
        """)], cwd=scratch, stdout=subprocess.PIPE, env=dict(os.environ))
    assert child.stdout.readline() == b"saving\n"
    child.send_signal(signal.SIGKILL)
    child.wait()
    w = zel.open("z.zel")
    assert w.count == 4000
    assert (scratch / "z.zel").read_bytes() == old or set(w.samples) == {3.0}
    leftovers = [p.name for p in scratch.iterdir() if p.name not in ("z.zel",)]
    assert all(not name.startswith("z.zel") for name in leftovers), leftovers


@pytest.mark.parametrize("args", [["z.zel"], ["z.zel", "--json"], ["missing.zel"]])
def test_python_m_zel_info_is_zeltool_info(scratch, zeltool, waveform, args):
    module = subprocess.run([sys.executable, "-m", "zel", "info", *args], cwd=scratch,
                            capture_output=True)
    tool = subprocess.run([os.environ["ZELTOOL"], "info", *args], cwd=scratch,
                          capture_output=True)
    assert (module.returncode, module.stdout, module.stderr) == (
        tool.returncode, tool.stdout, tool.stderr)
