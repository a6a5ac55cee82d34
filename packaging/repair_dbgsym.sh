#!/bin/sh
# packaging/repair_dbgsym.sh PACKAGE.ddeb: mends the debug-symbol package CPack makes, in
# place. CPack 3.25 lists build paths in its md5sums and gives it no documentation folder;
# Debian's own -dbgsym packages link theirs to the main package's, which they depend on.
set -eu
ddeb=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -R "$ddeb" "$tree/root"
package=$(sed -n 's/^Package: //p' "$tree/root/DEBIAN/control")
mkdir -p "$tree/root/usr/share/doc"
ln -s "${package%-dbgsym}" "$tree/root/usr/share/doc/$package"
(cd "$tree/root" && find usr -type f -exec md5sum {} + | sort -k 2) >"$tree/root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz -b "$tree/root" "$ddeb" >/dev/null
