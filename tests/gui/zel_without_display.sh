#!/bin/sh
# zel --help and --version print and exit 0 without starting the window (no display here).
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
version=$("$1" --version) || exit 1
help=$("$1" --help) || exit 1
[ "$(printf '%s\n' "$version" | head -n 1)" = "zel 1.0" ] || exit 1
[ "$(printf '%s\n' "$help" | head -n 1)" = "Usage: zel [FILE.zel]" ]
