"""The README's Python examples run as printed."""

import os
import pathlib
import re
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ["ZELTOOL"]).resolve().parent


def python_section():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    return text[text.index("## Python"):]


def test_the_complete_example_runs_against_the_simulator(scratch):
    block = re.search(r"```sh\n(ZEL_FTD2XX_LIBRARY=.*?)\n```", python_section(), re.S).group(1)
    # From the source folder, as printed; the build tree is the one under test.
    block = block.replace("build/", f"{BUILD}/")
    result = subprocess.run(["bash", "-c", block], cwd=scratch, capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].startswith("<zel.Waveform 'bench.zel': 4000 samples every 1uS")
    assert lines[1] == "QDM-359 動作中"
    assert lines[2].startswith("QDM-359 動作中 {'startControl': 0, 'outputMode': 1")
    assert (scratch / "bench.zel").stat().st_size == 1024 + 4000 * 8 + 4096


def test_the_bench_script_example_passes_under_pytest(scratch):
    block = re.search(r"```python\n(.*?)\n\s*```", python_section(), re.S).group(1)
    lines = block.splitlines()
    indent = min(len(line) - len(line.lstrip()) for line in lines if line.strip())
    (scratch / "test_bench.py").write_text("\n".join(line[indent:] for line in lines) + "\n",
                                           encoding="utf-8")
    result = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                             "test_bench.py"], cwd=scratch, capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "1 passed" in result.stdout
