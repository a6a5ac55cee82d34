#!/bin/sh
# zel --help and --version print and exit 0 without starting the window (no display here);
# an option zel does not know is refused with exit status 2 and the usage, before any window.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
version=$("$1" --version) || exit 1
help=$("$1" --help) || exit 1
[ "$(printf '%s\n' "$version" | head -n 1)" = "zel 1.0" ] || exit 1
[ "$(printf '%s\n' "$help" | head -n 1)" = "Usage: zel [FILE.zel]" ] || exit 1
for option in --bogus -v --versions -x --help=x; do
  out=$("$1" "$option" wave.zel 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 2 ]; then
    echo "zel $option: exit status $status, expected 2" >&2
    exit 1
  fi
  printf '%s\n' "$out" | grep -qx "Usage: zel \[FILE.zel\]" || {
    echo "zel $option: no usage in: $out" >&2
    exit 1
  }
done
"$1" --bogus 2>&1 | grep -qx "zel: unrecognized option '--bogus'"
