"""The samples as numpy arrays: a view of the document's own memory that cannot be written
through, and arrays of every kind taken as external data."""

import warnings

import numpy as np
import pytest

import zel


@pytest.fixture
def waveform():
    return zel.new(sampling="1uS", count=4000)


def test_samples_are_the_documents_memory_and_follow_every_edit(waveform):
    view = waveform.samples
    again = waveform.samples
    assert view.dtype == np.float64 and view.shape == (4000,)
    assert np.shares_memory(view, again)
    assert not view.flags.owndata
    waveform.dc(period="1mS", v0=2.5)
    assert view[0] == 2.5 and view[999] == 2.5 and view[1000] == 0
    waveform.undo()
    assert view[0] == 0
    waveform.redo()
    assert view[0] == 2.5


def test_samples_cannot_be_written_through(waveform):
    view = waveform.samples
    with pytest.raises(ValueError):
        view[0] = 1
    with pytest.raises(ValueError):
        view.flags.writeable = True
    with pytest.raises(ValueError):
        np.asarray(view).setflags(write=True)
    assert waveform.samples[0] == 0


def test_a_view_outlives_its_waveform_object(waveform):
    waveform.dc(period="1mS", v0=1)
    view = waveform.samples
    waveform.close()
    del waveform
    assert view[10] == 1.0
    with zel.new(total="1mS") as w:
        assert repr(w).startswith("<zel.Waveform: 10000 samples every 100nS")
    with pytest.raises(ValueError, match="closed"):
        w.samples


def test_time_is_the_sample_grid_in_seconds(waveform):
    assert waveform.time[0] == 0 and waveform.time[3999] == 3999e-6
    assert waveform.total_time == zel.Time("4mS") and waveform.sampling_time.ns == 1000


# The same values of several kinds give the same waveform as float64 values do.
@pytest.mark.parametrize("values", [
    np.array([1, -2, 3, 4], dtype=np.int16),
    np.array([1, -2, 3, 4], dtype=np.float32),
    np.array([1, 9, -2, 9, 3, 9, 4, 9], dtype=np.float64)[::2],
    [1, -2, 3, 4],
], ids=["int16", "float32", "strided", "list"])
def test_arrays_of_any_real_kind_are_taken(values):
    reference = zel.new(sampling="1uS", count=4000)
    reference.apply(np.array([1.0, -2.0, 3.0, 4.0]), data_sampling="10uS", start="1mS",
                    op="add", interpolation=True)
    w = zel.new(sampling="1uS", count=4000)
    w.apply(values, data_sampling="10uS", start="1mS", op="add", interpolation=True)
    assert w.samples.tobytes() == reference.samples.tobytes()
    assert w.samples[1000] == 1.0 and w.samples[1005] == pytest.approx(-0.5)
    assert w.info()["editCount"] == 1


def test_an_array_is_converted_as_the_same_values_from_a_table(scratch, zeltool):
    values = np.sin(np.linspace(0, 7, 333))
    (scratch / "v.csv").write_text("".join(f"{v!r}\n" for v in values))
    zeltool("new", "z.zel", "--sampling", "1uS", "--count", "4000")
    zeltool("import", "z.zel", "v.csv", "--data-sampling", "3uS", "--interpolation", "linear",
            "--factor", "2", "--start", "100uS")
    w = zel.new(sampling="1uS", count=4000)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", zel.ZelWarning)
        w.apply(values, data_sampling="3uS", interpolation=True, factor=2, start="100uS")
    w.save("p.zel")
    assert (scratch / "p.zel").read_bytes() == (scratch / "z.zel").read_bytes()


def test_notes_come_as_warnings(waveform):
    with pytest.warns(zel.ZelWarning, match="編集開始"):
        waveform.dc(period="1mS", v0=1, start="1.5uS")
    assert waveform.samples[0] == 0 and waveform.samples[1] == 1


def test_spectrum_of_a_sine_peaks_at_its_frequency():
    w = zel.new(sampling="1uS", count=4000)
    w.sine(period="4mS", t1="1mS", v1=1, phase=0, repeat=4)
    frequencies, levels = w.spectrum(window="hann")
    assert frequencies.dtype == np.float64 and len(frequencies) == len(levels) == 2001
    assert frequencies[np.argmax(levels)] == pytest.approx(1000)
    assert levels.max() == pytest.approx(20 * np.log10(1 / np.sqrt(2)), abs=0.1)


def test_times_are_exact_nanoseconds():
    assert zel.Time("1.5uS").ns == 1500 and str(zel.Time(1500)) == "1500nS"
    assert str(zel.Time("0.25S")) == "250mS" and zel.Time("-3mS").ns == -3_000_000
    for wrong in ("1.5", "0.1nS", "uS"):
        with pytest.raises(ValueError):
            zel.Time(wrong)
    with pytest.raises(TypeError):
        zel.Time(1.5)


def test_candidates_are_the_total_time_dialogs():
    rows = zel.candidates("10mS")
    assert [r["default"] for r in rows].count(True) == 1
    chosen = [r for r in rows if r["default"]][0]
    w = zel.new(total="10mS")
    assert (w.sampling_time, w.count) == (chosen["sampling_time"], chosen["count"])
    with pytest.raises(ValueError):
        zel.candidates("10")
