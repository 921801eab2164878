#!/bin/sh
# Makes every release file of this source tree, on Debian or Ubuntu (64-bit
# PC), into one folder: the .deb, the static Linux .tar.gz for x86-64 and for
# 64-bit ARM, the Windows .zip, the web page dcttools.html (in every package
# too), and SHA256SUMS for them, as `sha256sum -c SHA256SUMS` reads it.
#
#   sh tools/release.sh [FOLDER]        FOLDER is dist/ unless given
#
# It installs what the builds need (through sudo when not root), builds each
# afresh in build-release/, and writes FOLDER only when every build and
# package is made. CMAKE_BUILD_PARALLEL_LEVEL sets the jobs of each build.
set -eu
caller=$PWD
cd "$(dirname "$0")/.."

usage="usage: sh tools/release.sh [FOLDER]"
say() { echo "release: $*" >&2; }
die() {
  say "$*"
  exit 1
}
case ${1:-} in
  -h | --help) echo "$usage"; exit 0 ;;
  -*) echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
# FOLDER as named, for the messages; a relative one is the caller's.
shown=${1:-dist}
dist=$PWD/dist
if [ $# -eq 1 ]; then
  case $1 in
    /*) dist=$1 ;;
    *) dist=$caller/$1 ;;
  esac
fi

version=$(sed -n 's/^project(dcttools VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt names no version"
deb=dcttools_${version}_amd64.deb
tgz_x86_64=dcttools-$version-linux-x86_64.tar.gz
tgz_aarch64=dcttools-$version-linux-aarch64.tar.gz
zip=dcttools-$version-windows-x86_64.zip
release_files="$deb $tgz_x86_64 $tgz_aarch64 $zip dcttools.html"

# The folder takes the release files alone: anything else in it (an older
# release, a file of the user's) is left as it is, and nothing is made.
if [ -e "$dist" ]; then
  [ -d "$dist" ] || die "$shown is not a folder: name a new or empty folder"
  for file in "$dist"/* "$dist"/.[!.]*; do
    [ -e "$file" ] || continue
    case " $release_files SHA256SUMS " in
      *" ${file##*/} "*) ;;
      *) die "$shown holds ${file##*/}, which is no file of release $version, so nothing is made: name a new or empty folder, or move it away" ;;
    esac
  done
fi

# Debian's cross compilers, emscripten for the page, dpkg-dev for the
# hardening flags and the .deb's dependencies, file for CPack's .deb.
packages="cmake make g++ dpkg-dev file g++-mingw-w64-x86-64-posix g++-aarch64-linux-gnu emscripten"
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  die "the release is made on Debian or Ubuntu, whose packages give every compiler it needs: $packages"
fi
arch=$(dpkg --print-architecture)
[ "$arch" = amd64 ] || die "the release is made on a 64-bit PC (amd64); this system is $arch"
# shellcheck disable=SC2086 # the names are plain words
sh tools/setup-tests.sh $packages || die "the release needs these packages: $packages"

work="$PWD/build-release"
rm -rf "$work"
mkdir -p "$work"
: "${CMAKE_BUILD_PARALLEL_LEVEL:=$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL
# emcc needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# step LOG COMMAND...: runs a step with its output in build-release/LOG.log,
# shown in part when it fails.
step() {
  log="$work/$1.log"
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "failed: $* (the end of ${log#"$PWD"/} is above)"
  fi
}
# build NAME CMAKE_ARGS...: configures and builds build-release/NAME and,
# but for the page, makes its package with cpack.
build() {
  name=$1
  shift
  say "building build-release/$name"
  if [ "$name" = web ]; then
    step "$name" emcmake cmake -S . -B "$work/$name" -DDCT_WERROR=ON "$@"
  else
    step "$name" cmake -S . -B "$work/$name" -DDCT_WERROR=ON -DDCT_TESTS=OFF -DDCT_PACKAGE=ON \
      -DDCT_PACKAGE_WEB_PAGE="$page" "$@"
  fi
  step "$name" cmake --build "$work/$name"
  if [ "$name" != web ]; then
    (cd "$work/$name" && step "$name" cpack) || exit 1
  fi
}

page="$work/web/web/dcttools.html"
build web
[ -s "$page" ] || die "the web build made no page $page"
build deb -DDCT_HARDEN=ON
build linux-x86_64 -DDCT_HARDEN=ON -DDCT_STATIC=ON
build linux-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake -DDCT_HARDEN=ON -DDCT_STATIC=ON
build windows --toolchain cmake/mingw-w64.cmake

mkdir -p "$dist"
for file in $release_files SHA256SUMS; do rm -f "$dist/$file"; done
cp "$page" "$dist/dcttools.html"
for file in "$work/deb/$deb" "$work/linux-x86_64/$tgz_x86_64" "$work/linux-aarch64/$tgz_aarch64" "$work/windows/$zip"; do
  [ -f "$file" ] || die "the build made no $file"
  cp "$file" "$dist/"
done
# shellcheck disable=SC2086 # the names are plain words
(cd "$dist" && sha256sum $release_files >SHA256SUMS)
say "release $version in $shown:"
for file in $release_files SHA256SUMS; do
  printf '%10s  %s\n' "$(wc -c <"$dist/$file")" "$shown/$file"
done
