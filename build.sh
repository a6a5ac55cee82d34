#!/usr/bin/env bash
# ./build.sh run [FILE.zel]  — set up, build and start ZEL
# ./build.sh test            — set up, build and run every test
# ./build.sh package         — set up, build and make build/zel_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
[ $# -gt 0 ] && shift

case "$mode" in
  run | package) testing=OFF ;;
  test) testing=ON ;;
  *)
    echo "usage: ./build.sh run [FILE.zel] | ./build.sh test | ./build.sh package" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh "$mode"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing" >/dev/null
cmake --build build -j"$(nproc)"

case "$mode" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: ZEL is a desktop program and needs one." >&2
      echo "Start it inside a virtual display instead, for example:" >&2
      echo "  xvfb-run -a -s '-screen 0 1280x1024x24' ./build.sh run" >&2
      exit 1
    fi
    exec ./build/zel "$@"
    ;;
  test)
    ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
    ;;
  package)
    (cd build && cpack -G DEB)
    ls build/zel_*_amd64.deb
    ;;
esac
