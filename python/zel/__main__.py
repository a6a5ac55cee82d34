"""python3 -m zel info FILE.zel [--json]: zeltool info itself, run from the module."""

import sys

from . import _zel


def main(argv):
    if not argv or argv[0] != "info":
        sys.stderr.write("usage: python3 -m zel info FILE.zel [--json]\n")
        return 2
    outcome = _zel.run("info", argv[1:])
    sys.stdout.buffer.write(outcome["out"])
    for note in outcome["notes"]:
        sys.stderr.write(f"zeltool: {note}\n")
    if outcome["refusal"] is not None:
        sys.stderr.write(f"zeltool: {outcome['refusal']}\n")
    if outcome["usage"] is not None:
        sys.stderr.write(f"zeltool info: {outcome['usage']}\nTry 'zeltool info --help'.\n")
    return outcome["exit"]


sys.exit(main(sys.argv[1:]))
