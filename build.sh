#!/usr/bin/env bash
# ./build.sh run [FILE.zel]  — set up, build and start ZEL
# ./build.sh test            — set up, build and run every test (with the include-order and
#                              format checks), build the tree with clang, then run the core's
#                              tests under the sanitizers and each fuzz target for a short while
# ./build.sh package         — set up, build and make build/zel_<version>_amd64.deb (with its
#                              -dbgsym package), checked by lintian and the AppStream validator
# ./build.sh fuzz MINUTES    — run each fuzz target for MINUTES minutes
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
[ $# -gt 0 ] && shift

usage() {
  echo "usage: ./build.sh run [FILE.zel] | ./build.sh test | ./build.sh package |" \
    "./build.sh fuzz MINUTES" >&2
  exit 2
}

case "$mode" in
  run | package) testing=OFF ;;
  test | fuzz) testing=ON ;;
  *) usage ;;
esac

# The whole tree once more with clang, unoptimised and only built: its warnings are errors too.
clang_build() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" >/dev/null
  cmake --build build-clang -j"$(nproc)"
}

# The core, its tests and the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized_build() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -DZEL_SANITIZE=ON -DZEL_BUILD_GUI=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
  cmake --build build-asan -j"$(nproc)"
}

# Runs one fuzz target for SECONDS over its seeds and what earlier runs found (kept in
# build-asan/fuzz/corpus/NAME); the log goes to build-asan/fuzz/NAME.log, a summary to the output.
fuzz_one() {
  local name=$1 seconds=$2 log=build-asan/fuzz/$1.log status=0
  build-asan/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    build-asan/fuzz/corpus/"$name" fuzz/corpus/"$name" >"$log" 2>&1 || status=$?
  echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo "failed, see $log")," \
    "$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n1)"
  return "$status"
}

bash scripts/setup.sh "$mode"
if [ "$mode" != fuzz ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing" >/dev/null
  cmake --build build -j"$(nproc)"
fi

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
    clang_build
    sanitized_build
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
    ;;
  package)
    (cd build && cpack -G DEB)
    version=$(sed -n 's/^project(zel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    ls build/zel_"$version"_amd64.deb build/zel-dbgsym_"$version"_amd64.ddeb
    # The packages as Debian's tools see them: lintian and the AppStream validator.
    sh packaging/check_package.sh build/zel_"$version"_amd64.deb build/zel-dbgsym_"$version"_amd64.ddeb
    ;;
  fuzz)
    minutes=${1:-}
    [[ "$minutes" =~ ^[1-9][0-9]*$ ]] || usage
    sanitized_build
    # As many targets at a time as there are cores.
    status=0
    running=0
    for target in build-asan/fuzz/fuzz_*; do
      if [ "$running" -ge "$(nproc)" ]; then
        wait -n || status=1
        running=$((running - 1))
      fi
      fuzz_one "${target##*/fuzz_}" $((minutes * 60)) &
      running=$((running + 1))
    done
    while [ "$running" -gt 0 ]; do
      wait -n || status=1
      running=$((running - 1))
    done
    exit "$status"
    ;;
esac
