"""Every operation of the module gives the .zel file zeltool gives for the same command on the
same file with the same calendar second, byte for byte."""

import os
import subprocess
import warnings
import wave

import numpy as np
import pytest

import zel

RECT = dict(period="2mS", t1="10uS", t2="200uS", t3="10uS", t4="280uS", v1=3, v2=-1,
            t0="0S", repeat=2)
RECT_ARGS = ["--period", "2mS", "--t1", "10uS", "--t2", "200uS", "--t3", "10uS", "--t4",
             "280uS", "--v1", "3", "--v2", "-1", "--t0", "0S", "--repeat", "2"]


def write_table(folder):
    (folder / "d.csv").write_text("t,v\n0,1\n0.00001,2\n0.00002,3\n0.00003,4.5\n")


def write_sound(folder):
    with wave.open(str(folder / "d.wav"), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(200000)
        frames = np.array([[100 * i, -50 * i] for i in range(300)], dtype="<i2")
        w.writeframes(frames.tobytes())


def write_other_waveform(folder, zeltool):
    zeltool("new", "o.zel", "--sampling", "2uS", "--count", "100")
    zeltool("ramp", "o.zel", "--period", "200uS", "--v0", "-3", "--v1", "3")


# (case, zeltool steps, the same steps through the module). Every step is one zeltool command
# on the file; each case starts from the same new waveform.
CASES = [
    ("sine by phase", [["sine", "--period", "4mS", "--t1", "1mS", "--v1", "2", "--v0", "0.5",
                        "--phase", "30", "--repeat", "3"]],
     lambda w: w.sine(period="4mS", t1="1mS", v1=2, v0=0.5, phase=30, repeat=3)),
    ("sine by delay, added", [["sine", "--period", "1.5mS", "--t1", "0.3mS", "--v1", "1",
                               "--t0", "10uS", "--repeat", "2", "--op", "add"]],
     lambda w: w.sine(period="1.5mS", t1="0.3mS", v1=1, t0="10uS", repeat=2, op="add")),
    ("sine with zel.Time", [["sine", "--period", "4mS", "--t1", "1mS", "--v1", "-1.25",
                             "--phase", "0", "--start", "500uS"]],
     lambda w: w.sine(period=zel.Time(4_000_000), t1=zel.Time("1mS"), v1=-1.25, phase=0,
                      start=zel.Time(500_000))),
    ("rectangle by time", [["rect", *RECT_ARGS]], lambda w: w.rect(**RECT)),
    ("rectangle by voltage, subtracted",
     [["rect", "--period", "1mS", "--t1", "10uS", "--t2", "100uS", "--t3", "10uS", "--t4",
       "100uS", "--v1", "2", "--v2", "0", "--v0", "1", "--op", "subtract"]],
     lambda w: w.rect(period="1mS", t1="10uS", t2="100uS", t3="10uS", t4="100uS", v1=2, v2=0,
                      v0=1, op="subtract")),
    ("dc added", [["dc", "--period", "100uS", "--v0", "1.5", "--start", "3mS", "--op", "add"]],
     lambda w: w.dc(period="100uS", v0=1.5, start="3mS", op="add")),
    ("ramp", [["ramp", "--period", "500uS", "--v0", "-2", "--v1", "2", "--start", "1mS"]],
     lambda w: w.ramp(period="500uS", v0=-2, v1=2, start="1mS")),
    ("exponential multiplied at a truncated start",
     [["dc", "--period", "4mS", "--v0", "1"],
      ["exp", "--period", "500uS", "--v0", "0", "--v1", "4", "--tau", "100uS", "--start",
       "2.5uS", "--op", "multiply"]],
     lambda w: w.dc(period="4mS", v0=1).exp(period="500uS", v0=0, v1=4, tau="100uS",
                                             start="2.5uS", op="multiply")),
    ("noise in rms and p-p", [["noise", "--period", "1mS", "--rms", "50"],
                              ["noise", "--period", "1mS", "--pp", "30", "--start", "2mS",
                               "--op", "add"]],
     lambda w: w.noise(period="1mS", rms=50).noise(period="1mS", pp=30, start="2mS",
                                                   op="add")),
    ("formula over the waveform", [["sine", *"--period 4mS --t1 1mS --v1 1 --phase 0".split()],
                                   ["formula", "--expr", "x*0.5+sin(2*pi*t/T)", "--period",
                                    "1mS", "--start", "1mS"]],
     lambda w: w.sine(period="4mS", t1="1mS", v1=1, phase=0).formula(
         "x*0.5+sin(2*pi*t/T)", period="1mS", start="1mS")),
    ("modify, every operation in order",
     [["ramp", "--period", "4mS", "--v0", "-3", "--v1", "3"],
      ["modify", "--copy-start", "0S", "--copy-period", "1mS", "--amplify", "2", "--shift",
       "0.5", "--remove-dc", "--upper-limit", "1", "--lower-limit", "-1", "--start", "2mS",
       "--op", "add"]],
     lambda w: w.ramp(period="4mS", v0=-3, v1=3).modify(
         copy_start="0S", copy_period="1mS", amplify=2, shift=0.5, remove_dc=True,
         upper_limit=1, lower_limit=-1, start="2mS", op="add")),
    ("modify, limits before the gain",
     [["ramp", "--period", "4mS", "--v0", "-3", "--v1", "3"],
      ["modify", "--copy-start", "1mS", "--copy-period", "2mS", "--upper-limit", "1",
       "--amplify", "3"]],
     lambda w: w.ramp(period="4mS", v0=-3, v1=3).modify(
         copy_start="1mS", copy_period="2mS", upper_limit=1, amplify=3)),
    ("import a table with a time column",
     [["import", "d.csv", "--skip-lines", "1", "--column", "2", "--time-column", "1",
       "--interpolation", "linear", "--factor", "2", "--offset", "0.5", "--start", "1mS"]],
     lambda w: w.import_file("d.csv", skip_lines=1, column=2, time_column=1,
                             interpolation="linear", factor=2, offset=0.5, start="1mS")),
    ("import one channel of a sound file",
     [["import", "d.wav", "--channel", "2", "--from-value", "10", "--op", "add"]],
     lambda w: w.import_file("d.wav", channel=2, from_value=10, op="add")),
    ("import another waveform file",
     [["import", "o.zel", "--from", "20uS", "--period", "100uS", "--interpolation", "none"]],
     lambda w: w.import_file("o.zel", from_="20uS", period="100uS", interpolation="none")),
    ("output settings", [["output", "--range", "0..10", "--mode", "repeat", "--repeat", "3",
                          "--control", "trigger", "--trigger", "falling"]],
     lambda w: w.output(range="0..10", mode="repeat", repeat=3, control="trigger",
                        trigger="falling")),
    ("undo and redo give the edits back",
     [["sine", *"--period 4mS --t1 1mS --v1 2 --phase 0".split()],
      ["dc", "--period", "1mS", "--v0", "-1", "--start", "1mS"]],
     lambda w: w.sine(period="4mS", t1="1mS", v1=2, phase=0)
     .dc(period="1mS", v0=-1, start="1mS").undo().undo().redo().redo()),
]


@pytest.mark.parametrize("new", [["--sampling", "1uS", "--count", "4000"],
                                 ["--total", "10mS", "--setting", "1"]], ids=["count", "total"])
@pytest.mark.parametrize("case, steps, script", CASES, ids=[c[0] for c in CASES])
def test_same_file_as_zeltool(scratch, zeltool, new, case, steps, script):
    write_table(scratch)
    write_sound(scratch)
    write_other_waveform(scratch, zeltool)
    zeltool("new", "z.zel", *new)
    for step in steps:
        zeltool(step[0], "z.zel", *step[1:])

    keywords = dict(zip((a[2:] for a in new[::2]), new[1::2]))
    if "setting" in keywords:
        keywords["setting"] = int(keywords["setting"])
    if "count" in keywords:
        keywords["count"] = int(keywords["count"])
    # The dialogs' notes are compared elsewhere; here the bytes are.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", zel.ZelWarning)
        w = zel.new(**keywords)
        script(w)
    w.save(scratch / "p.zel")
    assert (scratch / "p.zel").read_bytes() == (scratch / "z.zel").read_bytes()


def test_an_opened_file_edits_as_zeltool_edits_it(scratch, zeltool):
    zeltool("new", "z.zel", "--sampling", "2uS", "--count", "1000")
    zeltool("sine", "z.zel", *"--period 1mS --t1 500uS --v1 2 --phase 0".split())
    (scratch / "p.zel").write_bytes((scratch / "z.zel").read_bytes())
    zeltool("rect", "z.zel", *RECT_ARGS)
    w = zel.open("p.zel")
    w.rect(**RECT).save()
    assert (scratch / "p.zel").read_bytes() == (scratch / "z.zel").read_bytes()


def test_the_clock_set_in_the_process_stamps_as_zeltool_time(scratch, zeltool):
    zeltool("new", "z.zel", "--total", "1mS")
    zel.set_clock(1234567)
    w = zel.new(total="1mS")
    w.dc(period="100uS", v0=1)
    w.save("p.zel")
    result = zeltool("dc", "z.zel", "--period", "100uS", "--v0", "1", check=False)
    assert result.returncode == 0
    assert (scratch / "p.zel").read_bytes() != (scratch / "z.zel").read_bytes()
    env = dict(os.environ, ZELTOOL_TIME="1234567")
    subprocess.run([os.environ["ZELTOOL"], "new", "y.zel", "--total", "1mS"], cwd=scratch,
                   env=env, check=True, capture_output=True)
    subprocess.run([os.environ["ZELTOOL"], "dc", "y.zel", "--period", "100uS", "--v0", "1"],
                   cwd=scratch, env=env, check=True, capture_output=True)
    assert (scratch / "p.zel").read_bytes() == (scratch / "y.zel").read_bytes()
    assert w.info()["revisionStamp"] == zel.open("y.zel").info()["revisionStamp"]
