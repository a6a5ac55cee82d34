"""The instrument through the simulated QDM-359: the same frames as zeltool upload, start,
stop, P-OUT and the link failures, with the module's own bench-script fixture."""

import os
import subprocess
import threading

import pytest

import zel
from zel.testing import SimulatedInstrument, simulated_instrument  # noqa: F401 (the fixture)

TWO = "[device]\nserial = QD000001\n[device]\nserial = QD000002\nfirmware = 3\n"


def ramp():
    w = zel.new(sampling="1.5uS", count=40)
    w.ramp(period="60uS", v0=-1, v1=11)
    w.output(mode="repeat", repeat=3, range="0..10")
    return w


def test_upload_start_status_stop_and_p_out(simulated_instrument):
    sim = simulated_instrument(config=TWO)
    assert zel.devices() == [{"serial": "QD000001", "description": "QDM-359"},
                             {"serial": "QD000002", "description": "QDM-359"}]
    w = ramp()
    sent = []
    with zel.Instrument(serial="QD000002") as inst:
        assert repr(inst) == "<zel.Instrument QDM-359, serial 'QD000002'>"
        with pytest.warns(zel.ZelWarning, match="outside 0 V ... \\+10 V"):
            line = inst.upload(w, progress=lambda done, total: sent.append((done, total)))
        assert line == "QDM-359 レディ"
        assert sent and sent[-1] == (80, 80)
        status = inst.status()
        assert status["state"] == "ready" and status["dataValid"] is True
        assert status["settings"]["outputMode"] == 1 and status["settings"]["repeatCount"] == 3
        assert inst.start() == "QDM-359 動作中"
        assert inst.status()["state"] == "running"
        assert inst.stop() == "QDM-359 レディ"
        inst.pout(True)
        assert inst.status()["portOut"] is True
        inst.pout(False)
        assert inst.status()["portOut"] is False
    assert sim.trace("QD000002") and not sim.trace("QD000001")


def test_upload_sends_the_frames_zeltool_sends(simulated_instrument, scratch):
    sim = simulated_instrument()
    w = ramp()
    w.save("u.zel")
    zel.Instrument().upload(w, start=True)
    frames = sim.trace()
    sim = simulated_instrument()
    env = dict(os.environ)
    result = subprocess.run([os.environ["ZELTOOL"], "upload", "u.zel", "--start"], cwd=scratch,
                            env=env, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert result.stdout == "QDM-359 動作中\n"
    assert sim.trace() == frames and frames


def test_a_running_instrument_refuses_a_transfer(simulated_instrument):
    simulated_instrument()
    inst = zel.Instrument()
    inst.upload(ramp(), start=True)
    with pytest.raises(zel.Refused, match="stop the output before a transfer"):
        inst.upload(ramp())


@pytest.mark.parametrize("config, step", [
    ("[device]\nserial = QD000001\nattached = no\n", "open"),
    ("[device]\nserial = QD000001\nfail-open = 3\n", "open"),
    ("[device]\nserial = QD000001\nsilent-after = 8\n", None),
], ids=["unplugged", "refuses to open", "falls silent"])
def test_a_lost_instrument_raises_link_error(simulated_instrument, config, step):
    simulated_instrument(config=config)
    with pytest.raises(zel.LinkError) as lost:
        with zel.Instrument() as inst:
            inst.upload(ramp(), start=True)
    assert "QDM-359 未接続" in str(lost.value)
    assert isinstance(lost.value.status, int) and lost.value.status != 0
    if step is not None:
        assert lost.value.step == step
    else:
        assert lost.value.step in ("open", "poll", "transfer", "start")


def test_no_driver_is_a_link_error(monkeypatch, tmp_path):
    monkeypatch.setenv("ZEL_FTD2XX_LIBRARY", str(tmp_path / "none.so"))
    with pytest.raises(zel.LinkError, match="driver library cannot be loaded") as failed:
        zel.devices()
    assert failed.value.status is None


def test_the_link_runs_without_holding_the_interpreter(simulated_instrument):
    # A slow link: the other thread counts while the transfer waits on it.
    simulated_instrument(config="[device]\nserial = QD000001\nlink-rate = 20000\n")
    w = zel.new(sampling="1uS", count=4000)
    calls = []
    stop = threading.Event()
    ticks = []

    def other_work():
        while not stop.is_set():
            ticks.append(1)
            stop.wait(0.001)

    worker = threading.Thread(target=other_work)
    worker.start()
    try:
        zel.Instrument().upload(w, progress=lambda s, t: calls.append(threading.get_ident()))
    finally:
        stop.set()
        worker.join()
    assert len(ticks) > 10
    assert set(calls) == {threading.get_ident()}


def test_a_progress_callback_that_raises_stops_the_transfer(simulated_instrument):
    simulated_instrument()

    def fail(sent, total):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        zel.Instrument().upload(zel.new(sampling="1uS", count=40000), progress=fail)
    assert zel.Instrument().status()["dataValid"] is False


def test_the_context_manager_works_outside_pytest():
    with SimulatedInstrument(config="[device]\nserial = QD000009\n") as sim:
        assert [d["serial"] for d in zel.devices()] == ["QD000009"]
        assert os.environ["ZEL_FTD2XX_LIBRARY"] == sim.library
    assert os.environ.get("ZEL_FTD2XX_LIBRARY") != sim.library


def traced_codes(lines):
    """The codes of the last transfer in a trace ("codes 0: c c ...", 16 to a line)."""
    codes = []
    for line in lines:
        if line.startswith("codes "):
            first = int(line.split()[1].rstrip(":"))
            if first == 0:
                codes = []
            codes += [int(c) for c in line.split(":")[1].split()]
    return codes


@pytest.mark.parametrize("output_range", ["-5..5", "0..10"])
def test_codes_are_the_codes_a_transfer_sends(simulated_instrument, output_range):
    sim = simulated_instrument(config="[device]\nserial = QD000001\n"
                                      "calibration.range0 = 100 3900 -4.8 4.7\n")
    w = zel.new(sampling="1uS", count=40)
    w.ramp(period="40uS", v0=-7, v1=12)
    w.output(range=output_range)
    with zel.Instrument() as inst:
        calibration = inst.calibration
        with pytest.warns(zel.ZelWarning, match="clipped"):
            inst.upload(w)
    codes = zel.codes(w, calibration)
    assert codes.dtype.name == "uint16" and len(codes) == 40
    assert codes.tolist() == traced_codes(sim.trace("QD000001"))
    assert codes[0] == 0 and codes[-1] == 4095
    gain, offset = calibration[output_range]
    assert codes[20] == min(4095, max(0, int(gain * w.samples[20] + offset + 0.5)))
    assert zel.codes(w, calibration[output_range]).tolist() == codes.tolist()


def test_calibration_of_a_missing_instrument_is_a_link_error(simulated_instrument):
    simulated_instrument(config="[device]\nserial = QD000001\nattached = no\n")
    with pytest.raises(zel.LinkError) as lost:
        zel.Instrument().calibration
    assert lost.value.step == "open" and lost.value.status


def test_an_edit_from_another_thread_waits_for_the_upload(simulated_instrument):
    sim = simulated_instrument(config="[device]\nserial = QD000001\nlink-rate = 20000\n")
    w = zel.new(sampling="1uS", count=2000)
    w.dc(period="2mS", v0=1)
    started = threading.Event()
    edited = []

    def edit():
        started.wait()
        w.dc(period="2mS", v0=-1)
        edited.append(True)

    editor = threading.Thread(target=edit)
    editor.start()
    with zel.Instrument() as inst:
        calibration = inst.calibration["-5..5"]
        sent_before = zel.codes(w, calibration).tolist()
        inst.upload(w, progress=lambda sent, total: started.set() or not edited)
    editor.join()
    assert edited and set(w.samples) == {-1.0}
    assert traced_codes(sim.trace("QD000001")) == sent_before
