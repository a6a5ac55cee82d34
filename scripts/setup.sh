#!/usr/bin/env bash
# Installs the Debian packages that building and running ZEL need, but only those missing.
# scripts/setup.sh [run|test|package]: the test command also gets the test libraries and the
# test locale, the package command the tools that make the Debian package.
set -euo pipefail

mode=${1:-run}

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libxkbcommon-dev
  libmuparser-dev libfftw3-dev
  fonts-ipafont-gothic qt6-translations-l10n
  libsndfile1-dev
)
case "$mode" in
  test | fuzz)
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev locales xvfb xauth clang-14 libclang-rt-14-dev clang-format-14
      poppler-utils python3-numpy python3-numexpr)
    ;;
  package)
    packages+=(dpkg-dev file help2man)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

# The number conversions are tested under a decimal-comma locale.
if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
