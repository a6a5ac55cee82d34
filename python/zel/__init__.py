"""ZEL's waveform engine from Python: the same forms and sessions that zeltool and the
window drive, with numpy arrays in and out and the QDM-359 through the same link.

Every editing call runs the zeltool command of the same name on a waveform the module keeps
open, so a script, zeltool and the window always compute the same bytes. A keyword is the
zeltool option it mirrors with dashes as underscores (``--data-sampling`` is
``data_sampling=``, ``--from`` is ``from_=``); a flag option is ``True``. Times are the
program's texts (``"1.5uS"``) or :class:`Time` values, never floats; voltages are numbers.

A refusal raises :class:`Refused` (a ``ValueError``) with zeltool's message and changes
nothing; a wrong argument raises ``TypeError`` or ``ValueError`` before anything is done; the
dialogs' notes (a shortened period, a truncated edit start) are issued as :class:`ZelWarning`.
"""

import json as _json
import numbers as _numbers
import os as _os
import re as _re
import threading as _threading
import warnings as _warnings

import numpy as _np

from . import _zel

__all__ = [
    "Instrument",
    "LinkError",
    "Refused",
    "Time",
    "Waveform",
    "ZelWarning",
    "candidates",
    "codes",
    "devices",
    "new",
    "open",
    "set_clock",
]

MAX_SAMPLES = _zel.MAX_SAMPLES


class Refused(ValueError):
    """The program refused the request; its message is the one zeltool prints (without its
    ``zeltool: FILE:`` prefix). Nothing was changed."""


class LinkError(Exception):
    """The instrument could not be reached or a step of a command failed on the link.

    ``status`` is the link status code (None when no link call failed, e.g. no driver),
    ``step`` the step's name as zeltool prints it (``open``, ``poll``, ``transfer``, ``start``,
    ``stop``, ``P-OUT``) or None."""

    def __init__(self, message, status=None, step=None):
        super().__init__(message)
        self.status = status
        self.step = step


class ZelWarning(UserWarning):
    """A note a dialog or zeltool shows while the request goes on."""


_UNITS = (("S", 1_000_000_000), ("mS", 1_000_000), ("uS", 1_000), ("nS", 1))
_TIME_TEXT = _re.compile(r"^\s*([+-]?[0-9]*\.?[0-9]*)\s*(ns|us|ms|s)\s*$", _re.IGNORECASE)


class Time:
    """An exact time in nanoseconds, as the program keeps times (never a float).

    ``Time(1500)`` is 1500 ns; ``Time("1.5uS")`` reads a text with its unit (nS, uS, mS, S, in
    any letter case). ``str()`` gives the text in the largest unit that is exact."""

    __slots__ = ("ns",)

    def __init__(self, value):
        if isinstance(value, Time):
            self.ns = value.ns
        elif isinstance(value, bool) or not isinstance(value, (_numbers.Integral, str)):
            raise TypeError("a Time is a whole number of nanoseconds or a text such as '1.5uS'")
        elif isinstance(value, str):
            self.ns = _parse_time(value)
        else:
            self.ns = int(value)

    @property
    def seconds(self):
        """The time in seconds, as a float (for display and numpy, not for the engine)."""
        return self.ns / 1e9

    def __str__(self):
        for unit, factor in _UNITS:
            if self.ns % factor == 0:
                return f"{self.ns // factor}{unit}"
        return f"{self.ns}nS"

    def __repr__(self):
        return f"zel.Time('{self}')"

    def __int__(self):
        return self.ns

    def __index__(self):
        return self.ns

    def __eq__(self, other):
        return isinstance(other, Time) and other.ns == self.ns

    def __lt__(self, other):
        return self.ns < Time(other).ns

    def __hash__(self):
        return hash(self.ns)


def _parse_time(text):
    match = _TIME_TEXT.match(text)
    if not match or not any(c.isdigit() for c in match.group(1)):
        raise ValueError(f"{text!r} is not a time with a unit (nS, uS, mS, S)")
    number, unit = match.group(1), match.group(2).lower()
    factor = {"ns": 1, "us": 1_000, "ms": 1_000_000, "s": 1_000_000_000}[unit]
    negative = number.startswith("-")
    number = number.lstrip("+-")
    whole, _, fraction = number.partition(".")
    digits = len(str(factor)) - 1
    if len(fraction.rstrip("0")) > digits:
        raise ValueError(f"{text!r} is not a whole number of nanoseconds")
    fraction = (fraction + "0" * digits)[:digits]
    ns = int(whole or "0") * factor + int(fraction or "0")
    return -ns if negative else ns


# Options that the Python calls take over: a waveform is saved with save(), help is here.
_NOT_KEYWORDS = {"--output", "--help"}
_option_cache = {}


def _options(command):
    if command not in _option_cache:
        _option_cache[command] = dict(_zel.options(command))
    return _option_cache[command]


def _keyword(option):
    name = option[2:].replace("-", "_")
    return name + "_" if name in ("from", "import", "with", "class") else name


def _option_of(keyword):
    return "--" + keyword.rstrip("_").replace("_", "-")


def _text(keyword, value, value_name):
    if value_name == "TIME":
        if isinstance(value, Time):
            return str(value)
        if isinstance(value, str):
            return value
        raise TypeError(
            f"{keyword}= is a time: a text with its unit such as '1.5uS' or a zel.Time, "
            f"not {type(value).__name__}"
        )
    if isinstance(value, bool):
        raise TypeError(f"{keyword}= takes a value ({value_name}), not True or False")
    if isinstance(value, str):
        return value
    if isinstance(value, _numbers.Integral):
        return str(int(value))
    if isinstance(value, _numbers.Real):
        return repr(float(value))
    raise TypeError(f"{keyword}= takes a number or a text, not {type(value).__name__}")


def _arguments(function, command, positionals, keywords):
    options = _options(command)
    args = list(positionals)
    for keyword, value in keywords.items():
        option = _option_of(keyword)
        if option not in options or option in _NOT_KEYWORDS:
            raise TypeError(f"{function}() got an unexpected keyword argument '{keyword}'")
        if value is None:
            continue
        value_name = options[option]
        if not value_name:
            if not isinstance(value, bool):
                raise TypeError(f"{keyword}= is a flag: True or False")
            if value:
                args.append(option)
        else:
            args += [option, _text(keyword, value, value_name)]
    return args


def _message(text):
    text = text.replace(_zel.LENT_WAVEFORM + ": ", "")
    text = text.replace(_zel.LENT_WAVEFORM, "the waveform")
    text = text.replace(_zel.LENT_VALUES, "the array")
    return _re.sub(r"--([a-z][a-z0-9-]*)", lambda m: _keyword(m.group(0)), text)


_LINK_STEP = _re.compile(r"\(step: ([^,]+), link status (\d+)\)")
_LINK_STATUS = _re.compile(r"\(link status (\d+)\)")


def _link_error(message):
    step = _LINK_STEP.search(message)
    if step:
        return LinkError(message, int(step.group(2)), step.group(1))
    status = _LINK_STATUS.search(message)
    if status:
        return LinkError(message, int(status.group(1)))
    if message.startswith("the driver library cannot be loaded"):
        return LinkError(message)
    return None


def _run(function, command, positionals=(), keywords=None, session=None, values=None,
         progress=None, link=False):
    args = _arguments(function, command, positionals, keywords or {})
    outcome = _zel.run(command, args, session, values, progress, link)
    notes = outcome["notes"]
    before = outcome["notes_before_refusal"]
    for note in notes[:before]:
        _warnings.warn(_message(note), ZelWarning, stacklevel=3)
    if outcome["usage"] is not None:
        raise ValueError(_message(outcome["usage"]))
    if outcome["exit"] != 0:
        # What zeltool says after its refusal explains it (a formula's fault, for one).
        message = "\n".join(_message(text) for text in
                            [outcome["refusal"] or f"{function}() failed", *notes[before:]])
        error = _link_error(message) if link else None
        raise error if error is not None else Refused(message)
    return outcome["out"].decode("utf-8", "surrogateescape")


def set_clock(seconds):
    """Fixes the calendar second (seconds since 1970) used for stamps and noise, as
    ZELTOOL_TIME does for zeltool; None goes back to ZELTOOL_TIME or the real clock."""
    if seconds is not None and (isinstance(seconds, bool)
                                or not isinstance(seconds, _numbers.Integral)):
        raise TypeError("set_clock() takes a whole number of seconds or None")
    _zel.set_clock(None if seconds is None else int(seconds))


def candidates(total):
    """The candidate settings of the total time dialog (File→New) for a wanted total time
    ("10mS", "2M", "1H" or a zel.Time): a list of dicts with ``setting`` (1…3),
    ``total_time``, ``sampling_time`` (zel.Time), ``count``, ``error`` (the time error as the
    dialog shows it) and ``default`` (the row the dialog selects)."""
    rows = _zel.candidates(str(total) if isinstance(total, Time) else total)
    return [
        {
            "setting": r["setting"],
            "total_time": Time(r["total_time_ns"]),
            "sampling_time": Time(r["sampling_time_ns"]),
            "count": r["count"],
            "error": r["error"],
            "default": r["default"],
        }
        for r in rows
    ]


class Waveform:
    """An open waveform: the document with its samples, timing, output settings, creation
    settings, undo and stamps, as the main window holds it.

    Make one with :func:`new` or :func:`open`. Each editing call is one undoable edit that
    records the dialog's remembered settings and stamps, exactly as zeltool records it."""

    def __init__(self, session, path=None):
        self._session = session
        # An upload reads the samples with the interpreter's lock let go; edits from other
        # threads wait for it to end instead of changing what is on its way.
        self._lock = _threading.RLock()
        self.path = path

    # Plain Python around it.
    def __repr__(self):
        if self._session is None:
            return "<zel.Waveform (closed)>"
        name = f" {_os.fspath(self.path)!r}" if self.path is not None else ""
        return (f"<zel.Waveform{name}: {self.count} samples every {self.sampling_time}, "
                f"total {self.total_time}, {self._session.edit_count} edits"
                f"{', modified' if self._session.modified else ''}>")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Lets go of the document (numpy views of its samples keep it until they go)."""
        self._session = None

    def _live(self):
        if self._session is None:
            raise ValueError("the waveform is closed")
        return self._session

    def _edit(self, function, command, keywords, data=None, values=None):
        positionals = [_zel.LENT_WAVEFORM] + ([data] if data is not None else [])
        with self._lock:
            _run(function, command, positionals, keywords, self._live(), values)
        return self

    # Timing and samples.
    @property
    def count(self):
        """The number of samples."""
        return self._live().count

    @property
    def sampling_time(self):
        """The sampling time as a zel.Time."""
        return Time(self._live().sampling_time_ns)

    @property
    def total_time(self):
        """The total time (count × sampling time) as a zel.Time."""
        return Time(self._live().total_time_ns)

    @property
    def samples(self):
        """The document's samples in volts: a read-only numpy float64 view, no copy. It shows
        every later edit, undo and redo; copy it to keep a state."""
        return _np.frombuffer(self._live(), dtype=_np.float64)

    @property
    def time(self):
        """The time of each sample in seconds (a computed float64 array)."""
        return _np.arange(self.count, dtype=_np.int64) * self._live().sampling_time_ns / 1e9

    def info(self):
        """The keys of ``zeltool info --json``; ``file`` is this waveform's path (or None)."""
        info = _json.loads(_run("info", "info", [_zel.LENT_WAVEFORM], {"json": True},
                                self._live()))
        info["file"] = None if self.path is None else _os.fspath(self.path)
        return info

    # Undo as Edit→Undo does it.
    def undo(self):
        """Takes the latest edit back (Edit→Undo)."""
        with self._lock:
            if not self._live().undo():
                raise Refused("nothing to undo")
        return self

    def redo(self):
        """Applies the edit taken back last once more."""
        with self._lock:
            if not self._live().redo():
                raise Refused("nothing to redo")
        return self

    # The creation dialogs.
    def sine(self, **options):
        """A sine segment, as the dialog 正弦波の作成 (zeltool sine): period, t1, t0 or phase,
        v1, v0, repeat, start, op, exact_start."""
        return self._edit("sine", "sine", options)

    def rect(self, **options):
        """A rectangle (trapezoid) segment, as the dialog 矩形波の作成 (zeltool rect):
        period, t1…t4, v1, v2, t0 or v0, repeat, start, op, exact_start."""
        return self._edit("rect", "rect", options)

    def dc(self, **options):
        """A constant segment, as the dialog 直流波形の作成 (zeltool dc): period, v0, start,
        op, exact_start."""
        return self._edit("dc", "dc", options)

    def ramp(self, **options):
        """A straight ramp, as the dialog ランプ波形の作成 (zeltool ramp): period, v0, v1,
        start, op, exact_start."""
        return self._edit("ramp", "ramp", options)

    def exp(self, **options):
        """An exponential approach, as the dialog 指数関数波形の作成 (zeltool exp): period, v0,
        v1, tau, start, op, exact_start."""
        return self._edit("exp", "exp", options)

    def noise(self, seed=None, **options):
        """Gaussian noise, as the dialog ランダムノイズの作成 (zeltool noise): period, rms or pp
        (mV), start, op (not subtract), exact_start. ``seed=None`` draws from the calendar
        second (ZELTOOL_TIME or set_clock() fix it)."""
        if seed is not None:
            if "--seed" not in _options("noise"):
                raise TypeError("noise(seed=...) needs a noise seed, which this build lacks; "
                                "fix the calendar second with zel.set_clock() instead")
            options["seed"] = seed
        return self._edit("noise", "noise", options)

    def formula(self, expr, **options):
        """A segment from a formula over t, T, n, s and x, as the dialog 数式波形の作成
        (zeltool formula): period, start, op, exact_start."""
        return self._edit("formula", "formula", dict(expr=expr, **options))

    # The modification and external-data dialogs.
    def modify(self, **options):
        """Copies a stretch, changes it and combines it back, as 波形の修正 (zeltool modify):
        copy_start, copy_period, then the operations amplify, shift, remove_dc, upper_limit,
        lower_limit applied in keyword order, then start, op, exact_start."""
        return self._edit("modify", "modify", options)

    def import_file(self, path, **options):
        """Converts external data (a text table, a WAV file or a .zel file) into the waveform,
        as 外部データの変換 (zeltool import); every zeltool import option is a keyword."""
        return self._edit("import_file", "import", options, data=_os.fspath(path))

    def apply(self, values, data_sampling=None, interpolation=None, **options):
        """Converts a numpy array into the waveform as external data, as 外部データの変換
        does with values read from a file: ``data_sampling`` is the time between two values,
        ``interpolation`` False (補間なし), True (直線補間) or the option's text; from_,
        from_value, period, factor, offset, start, op, exact_start as for import_file.

        Any real dtype is taken (converted to float64); at most MAX_SAMPLES finite values."""
        array = _np.asarray(values)
        if array.ndim != 1:
            raise ValueError(f"apply() takes a one-dimensional array, not {array.ndim}-D")
        if array.dtype.kind not in "biuf":
            raise TypeError(f"apply() takes real numbers, not {array.dtype}")
        if array.size == 0:
            raise ValueError("apply() needs at least one value")
        if array.size > MAX_SAMPLES:
            raise ValueError(f"apply() takes at most {MAX_SAMPLES} values; the array holds "
                             f"{array.size}")
        array = _np.ascontiguousarray(array, dtype=_np.float64)
        if not _np.isfinite(array).all():
            raise ValueError("apply() takes finite values; the array holds nan or inf")
        if isinstance(interpolation, bool):
            interpolation = "linear" if interpolation else "none"
        options.update(data_sampling=data_sampling, interpolation=interpolation)
        for keyword in options:
            if _option_of(keyword) in ("--skip-lines", "--delimiter", "--decimal-comma",
                                       "--column", "--time-column", "--channel"):
                raise TypeError(f"apply() got an unexpected keyword argument '{keyword}'")
        return self._edit("apply", "import", options, data=_zel.LENT_VALUES, values=array)

    # Output settings and spectrum.
    def output(self, **options):
        """The output settings the waveform uploads with, as the information bar's range list
        and the output window (zeltool output): range ("-5..5" or "0..10"), control
        ("remote" or "trigger"), trigger ("rising" or "falling"), mode ("continuous" or
        "repeat"), repeat (1…256). Settings not given keep their values."""
        return self._edit("output", "output", options)

    def spectrum(self, window="hann", shown=False):
        """The magnitude spectrum the window スペクトル shows (zeltool spectrum): a pair of
        numpy arrays, frequencies in Hz and levels in dB re 1 V rms."""
        text = _run("spectrum", "spectrum", [_zel.LENT_WAVEFORM, "-"],
                    {"window": window, "shown": shown}, self._live())
        table = _np.array(text.replace("\n", ",").split(",")[:-1], dtype=_np.float64)
        table = table.reshape(-1, 2)
        return table[:, 0].copy(), table[:, 1].copy()

    # Files.
    def save(self, path=None):
        """Saves to path (or where it was opened or last saved) with the same atomic writer as
        the window: the old file stays until the new one is complete."""
        if path is None:
            path = self.path
        if path is None:
            raise ValueError("save() needs a path: this waveform has not been saved yet")
        message = self._live().save(_os.fspath(path))
        if message is not None:
            raise Refused(f"{_os.fspath(path)}: {message}")
        self.path = path
        return self


def new(total=None, setting=None, sampling=None, count=None):
    """A zero waveform, as File→New and zeltool new: either ``total`` (a total time such as
    "10mS", "2M", "1H") with an optional candidate ``setting`` (1…3, see candidates()), or
    ``sampling`` and ``count``."""
    session = _zel.Session()
    keywords = {"total": total, "setting": setting, "sampling": sampling, "count": count}
    if isinstance(total, Time):
        keywords["total"] = str(total)
    if isinstance(sampling, Time):
        keywords["sampling"] = str(sampling)
    for keyword in ("total", "sampling"):
        if keywords[keyword] is not None and not isinstance(keywords[keyword], str):
            raise TypeError(f"{keyword}= is a time: a text with its unit or a zel.Time")
    if setting is not None and (isinstance(setting, bool)
                                or not isinstance(setting, _numbers.Integral)):
        raise TypeError("setting= is 1, 2 or 3")
    if count is not None and (isinstance(count, bool) or not isinstance(count, _numbers.Integral)):
        raise TypeError("count= is a whole number")
    _run("new", "new", [_zel.LENT_WAVEFORM], dict(keywords, force=True), session)
    return Waveform(session)


def open(path):
    """Opens a waveform file (.zel) as File→Open does; Refused with the program's message
    when it cannot be read."""
    session = _zel.Session()
    message = session.open(_os.fspath(path))
    if message is not None:
        raise Refused(message)
    return Waveform(session, path)


def devices():
    """The attached QDM-359s in the driver's order, as zeltool devices lists them: a list of
    dicts with ``serial`` and ``description`` (the bridge's USB description; a device is
    listed only when it reads exactly "QDM-359")."""
    listing = _json.loads(_run("devices", "devices", (), {"json": True}, link=True))
    return listing["devices"]


_RANGES = ("-5..5", "0..10")


def codes(waveform, calibration):
    """The 12-bit codes a transfer of the waveform sends, as numpy uint16: gain × v + offset
    rounded half up and clipped to 0…4095 (never wrapped; nan goes as 0 V), with the
    calibration line of the waveform's output range. ``calibration`` is
    Instrument.calibration (a dict by range, "-5..5" and "0..10") or one (gain, offset)
    pair."""
    if not isinstance(waveform, Waveform):
        raise TypeError("codes() takes a zel.Waveform")
    if isinstance(calibration, dict):
        output_range = waveform.info()["outputSettings"]["outputRange"]
        if output_range not in (0, 1):
            raise Refused(f"the waveform's output range {output_range} is neither -5..5 "
                          "nor 0..10")
        calibration = calibration[_RANGES[output_range]]
    gain, offset = (float(x) for x in calibration)
    return _zel.encode(waveform._live(), gain, offset)


class Instrument:
    """A QDM-359, as the output window talks to it: the first attached one or the one with
    ``serial``. The driver library is libftd2xx.so, or the file named by ZEL_FTD2XX_LIBRARY
    (the simulated QDM-359 for instance). Each call runs the zeltool command of the same name
    with the GIL released; link failures raise :class:`LinkError`."""

    def __init__(self, serial=None):
        if serial is not None and not isinstance(serial, str):
            raise TypeError("serial= is the instrument's USB serial number as text")
        self.serial = serial

    def __repr__(self):
        which = f"serial {self.serial!r}" if self.serial else "the first attached"
        return f"<zel.Instrument QDM-359, {which}>"

    def __enter__(self):
        # The driver stays bound for the block, so the link's library is loaded once.
        self._driver = _zel.Driver()
        self.status()
        return self

    def __exit__(self, *exc):
        self._driver = None
        return False

    def _command(self, function, command, positionals=(), keywords=None, session=None,
                 progress=None):
        keywords = dict(keywords or {})
        if self.serial is not None:
            keywords["serial"] = self.serial
        return _run(function, command, positionals, keywords, session, progress=progress,
                    link=True)

    @property
    def calibration(self):
        """The instrument's calibration lines as a transfer reads them from its USB bridge:
        {"-5..5": (gain, offset), "0..10": (gain, offset)}, volts to codes."""
        reading = _zel.read_calibration(self.serial or "")
        if reading["ok"]:
            return {_RANGES[0]: reading["line0"], _RANGES[1]: reading["line1"]}
        step, status = reading["step"], reading["status"]
        if step == "driver":
            raise LinkError("the driver library cannot be loaded (libftd2xx.so, or the file "
                            "named by ZEL_FTD2XX_LIBRARY)")
        if step == "open":
            raise LinkError(f"QDM-359 未接続 (step: open, link status {status})", status, step)
        raise LinkError(f"the calibration cannot be read (step: calibration, link status "
                        f"{status})", status, step)

    def upload(self, waveform, start=False, progress=None):
        """Transfers the waveform with its output settings and range, as "データ転送" and
        zeltool upload; with ``start`` the output is started afterwards. ``progress(sent,
        total)`` is called with byte counts on the calling thread (return False to stop).
        Samples outside the range go out clipped, with a ZelWarning. Gives the status line."""
        if not isinstance(waveform, Waveform):
            raise TypeError("upload() takes a zel.Waveform")
        if progress is not None and not callable(progress):
            raise TypeError("progress= is a callable(sent, total)")
        with waveform._lock:
            return self._command("upload", "upload", [_zel.LENT_WAVEFORM], {"start": start},
                                 waveform._live(), progress).strip()

    def status(self):
        """One poll, as the output window runs it: the keys of ``zeltool status --json``."""
        return _json.loads(self._command("status", "status", (), {"json": True}))

    def start(self):
        """Starts the output of a ready instrument under remote control ("スタート")."""
        return self._command("start", "start").strip()

    def stop(self):
        """Stops the output ("ストップ")."""
        return self._command("stop", "stop").strip()

    def pout(self, on):
        """Switches the digital output line P-OUT on (True) or off (False)."""
        if not isinstance(on, bool):
            raise TypeError("pout() takes True or False")
        self._command("pout", "pout", ["on" if on else "off"])
