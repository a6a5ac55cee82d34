#!/bin/sh
# packaging/check_package.sh PACKAGE.deb [PACKAGE-dbgsym.ddeb]: lintian accepts the packages
# (no error, no warning), the files of the first pass the AppStream validator's pedantic
# checks and its desktop entry is valid.
set -eu
deb=$1
lintian --fail-on error,warning --tag-display-limit 0 "$@"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --pedantic --no-net "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
