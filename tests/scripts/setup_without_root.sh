#!/bin/sh
# scripts/setup.sh as a user who is not root: with sudo it installs through sudo; without
# sudo it prints the apt-get line to run as root and exits 1, installing nothing.
# $1 is the source tree. Runs in a scratch folder whose bin/ stands in for the system: `id`
# says uid 1000, `dpkg-query` knows two packages installed, `apt-get` and `sudo` record calls.
set -u
tree=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bin=$scratch/bin
mkdir "$bin"
for tool in bash sh grep env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/id" <<'TOOL'
#!/bin/sh
echo 1000
TOOL
cat >"$bin/dpkg-query" <<'TOOL'
#!/bin/sh
case "$3" in cmake | make) echo 'install ok installed' ;; esac
TOOL
cat >"$bin/apt-get" <<TOOL
#!/bin/sh
echo "apt-get \$*" >>"$scratch/calls"
TOOL
chmod +x "$bin/id" "$bin/dpkg-query" "$bin/apt-get"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Without sudo: the exact line, exit 1, nothing run.
PATH=$bin "$bin/bash" "$tree/scripts/setup.sh" run >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status without sudo, expected 1"
line="  apt-get update && apt-get install -y --no-install-recommends g++ pkg-config dpkg-dev cmark-gfm qt6-base-dev"
grep -qF -- "$line" "$scratch/err" || fail "no apt-get line in: $(cat "$scratch/err")"
grep -q ' cmake\| make ' "$scratch/err" && fail "installed packages listed: $(cat "$scratch/err")"
[ -e "$scratch/calls" ] && fail "apt-get ran without root: $(cat "$scratch/calls")"

# With sudo: the installation goes through it.
cat >"$bin/sudo" <<TOOL
#!/bin/sh
echo "sudo \$1" >>"$scratch/calls"
"\$@"
TOOL
chmod +x "$bin/sudo"
PATH=$bin "$bin/bash" "$tree/scripts/setup.sh" run >"$scratch/out" 2>"$scratch/err" ||
  fail "exit status $? with sudo: $(cat "$scratch/err")"
grep -qx 'sudo apt-get' "$scratch/calls" || fail "sudo not used: $(cat "$scratch/calls")"
grep -q '^apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 g++ pkg-config dpkg-dev cmark-gfm' \
  "$scratch/calls" || fail "no install through sudo: $(cat "$scratch/calls")"
exit 0
