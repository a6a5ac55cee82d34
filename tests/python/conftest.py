"""Each test runs in a folder of its own, with settings, state and runtime folders of its own
and a fixed calendar second, against the module and zeltool of the same build."""

import os
import subprocess

import pytest

CLOCK = "1760000000"
# Stamps and noise from one fixed second for zeltool and the module alike.
os.environ["ZELTOOL_TIME"] = CLOCK

import zel  # noqa: E402  (after the clock is fixed)


@pytest.fixture(autouse=True)
def scratch(tmp_path, monkeypatch):
    for name in ("config", "state", "runtime", "work"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path / "config"))
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path / "state"))
    monkeypatch.setenv("XDG_RUNTIME_DIR", str(tmp_path / "runtime"))
    monkeypatch.chdir(tmp_path / "work")
    zel.set_clock(None)
    return tmp_path / "work"


class Zeltool:
    """The built zeltool, run in the test's folder with the same environment."""

    def __init__(self, folder):
        self.folder = folder

    def __call__(self, *args, check=True):
        result = subprocess.run([os.environ["ZELTOOL"], *args], cwd=self.folder,
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"zeltool {' '.join(args)}: {result.stderr}")
        return result


@pytest.fixture
def zeltool(scratch):
    return Zeltool(scratch)
