#!/usr/bin/env bash
# Installs the Debian packages that building and running ZEL need, but only those missing.
# scripts/setup.sh [run|test|package]: the test command also gets the test libraries and the
# test locale, the package command the tools that make the Debian package.
set -euo pipefail

mode=${1:-run}

packages=(
  cmake g++ make pkg-config dpkg-dev cmark-gfm
  qt6-base-dev qt6-svg-dev libxkbcommon-dev
  libmuparser-dev libfftw3-dev
  fonts-ipafont-gothic qt6-translations-l10n
  libsndfile1-dev libmatio-dev zlib1g-dev
  libftdi1-dev libusb-1.0-0-dev
  pybind11-dev python3-dev python3-numpy
)
case "$mode" in
  test | fuzz)
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev locales xvfb xauth clang-14 libclang-rt-14-dev clang-format-14
      poppler-utils python3-pytest umockdev libumockdev-dev libglib2.0-dev
      python3-numexpr)
    ;;
  package)
    packages+=(dpkg-dev file lintian appstream desktop-file-utils)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The number conversions are tested under a decimal-comma locale.
needs_locale=no
if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  needs_locale=yes
fi

# Installing needs root: through sudo when there is one, else the user is told what to run.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || [ "$needs_locale" = yes ]; }; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing and installing them needs root. Run as root:" >&2
    if [ ${#missing[@]} -gt 0 ]; then
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    if [ "$needs_locale" = yes ]; then
      echo "  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" >&2
    fi
    echo "then run this command again." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

if [ "$needs_locale" = yes ]; then
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
