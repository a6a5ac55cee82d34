#!/usr/bin/python3
"""Fails when an #include runs up the library order or brings Qt where it does not belong.

Each top-level folder is one library; a file may include its own folder and the folders
below it in ORDER (listed bottom first). Tests, benchmarks and fuzz targets sit above
everything. Qt is for the windows alone: gui/ and zeltool's drawing part (and the tests and
benchmarks of those). Inside gui/, the dialog kit sits below the windows.

usage: scripts/check_includes.py [SOURCE_DIR]
"""

import pathlib
import re
import sys

ORDER = [
    "base", "model", "file", "app", "wave", "import", "view", "forms", "instrument",
    "simulator", "ftdi", "gui", "tool", "python",
]
ABOVE_ALL = {"tests", "bench", "fuzz"}
QT_ALLOWED = ("gui/", "tool/render/", "tests/gui/", "tests/tool/", "bench/ui/")
GUI_KIT_MAY_NOT_INCLUDE = ("gui/app/", "gui/frame/", "gui/view/", "gui/dialogs/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]*(/|$)")


def rank(folder):
    if folder in ABOVE_ALL:
        return len(ORDER)
    return ORDER.index(folder) if folder in ORDER else None


def problems(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in (".h", ".cpp") or relative.startswith(("build", ".")):
            continue
        folder = relative.split("/", 1)[0]
        own = rank(folder)
        if own is None:
            yield f"{relative}: folder {folder}/ is not in the library order"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{relative}:{number}: {name}"
            if kind == "<" and QT_HEADER.match(name) and not relative.startswith(QT_ALLOWED):
                yield f"{where}: Qt outside gui/"
            if kind != '"' or "/" not in name:
                continue
            target = name.split("/", 1)[0]
            target_rank = rank(target)
            if target_rank is None:
                continue
            if target_rank > own or (target in ABOVE_ALL and folder not in ABOVE_ALL):
                yield f"{where}: {folder}/ may not include from {target}/ (above it)"
            if relative.startswith("gui/kit/") and name.startswith(GUI_KIT_MAY_NOT_INCLUDE):
                yield f"{where}: the dialog kit may not include the windows above it"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    print(f"include order: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
