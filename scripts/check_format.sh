#!/bin/sh
# Fails when a C++ source of the project differs from what clang-format makes of it
# (the style is .clang-format at the root).
# usage: scripts/check_format.sh [SOURCE_DIR]
set -eu
cd "${1:-.}"
format=$(command -v clang-format-14 || command -v clang-format)
find . \( -path './build*' -o -path './.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
  sort | xargs "$format" --dry-run -Werror
echo "clang-format: every file conforms"
