#!/bin/sh
# Installs what building and running the test suite needs, on Debian and
# Ubuntu: a C++ compiler, CMake, GoogleTest and groff (the man pages' test).
# Elsewhere it says what to install and leaves the rest to the configure step.
# Given package names, it installs those instead (tools/release.sh does).
set -eu
packages="cmake make g++ libgtest-dev groff-base"
if [ $# -gt 0 ]; then packages="$*"; fi
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup-tests: not a Debian or Ubuntu system; install a C++20 compiler, CMake 3.25 or newer and GoogleTest yourself" >&2
  exit 0
fi
missing=
for package in $packages; do
  status=$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
echo "setup-tests: installing$missing" >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=
elif command -v sudo >/dev/null 2>&1; then
  as_root=sudo
else
  echo "setup-tests: run as root, or install$missing yourself" >&2
  exit 1
fi
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update
# shellcheck disable=SC2086 # the list is plain words
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
