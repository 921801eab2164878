#!/bin/sh
# Makes every release file of this source tree, on Debian or Ubuntu (64-bit
# PC), into one folder: the .deb, the static Linux .tar.gz for x86-64 and for
# 64-bit ARM, the Windows .zip, the web page dcttools.html (in every package
# too), and SHA256SUMS for them, as `sha256sum -c SHA256SUMS` reads it.
#
#   sh tools/release.sh [FOLDER]        FOLDER is dist/ unless given
#   sh tools/release.sh --check-folder [FOLDER]
#
# It installs what the builds need (through sudo when not root), builds each
# afresh in build-release/, and writes FOLDER only when every build and
# package is made. CMAKE_BUILD_PARALLEL_LEVEL sets the jobs of each build.
# --check-folder is for the tests: it checks FOLDER as a release does, prints
# the folder the files would go to, and stops before it installs or builds.
set -eu
caller=$PWD
cd "$(dirname "$0")/.."

usage="usage: sh tools/release.sh [FOLDER]"
say() { echo "release: $*" >&2; }
die() {
  say "$*"
  exit 1
}
check_only=
if [ "${1:-}" = --check-folder ]; then
  check_only=1
  shift
fi
case ${1:-} in
  -h | --help) echo "$usage"; exit 0 ;;
  -*) echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
# An empty FOLDER is a slip (an unset variable, say), not a wish for dist/.
[ $# -eq 0 ] || [ -n "$1" ] || { echo "$usage" >&2; exit 2; }
# FOLDER as named, for the messages; a relative one is the caller's.
shown=${1:-dist}
target=$PWD/dist
if [ $# -eq 1 ]; then
  case $1 in
    /*) target=$1 ;;
    *) target=$caller/$1 ;;
  esac
fi

version=$(sed -n 's/^project(dcttools VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt names no version"
deb=dcttools_${version}_amd64.deb
tgz_x86_64=dcttools-$version-linux-x86_64.tar.gz
tgz_aarch64=dcttools-$version-linux-aarch64.tar.gz
zip=dcttools-$version-windows-x86_64.zip
release_files="$deb $tgz_x86_64 $tgz_aarch64 $zip dcttools.html"

# resolve PATH: sets resolved to the absolute PATH where mkdir -p and cp
# would reach it, through every link, for the part not made yet too, so
# that no spelling hides where the files go. Fails, leaving the part in
# next, where a part is no folder or a folder cannot be looked into.
resolve() {
  resolved=/
  rest=$1
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    case $rest in
      */*) rest=${rest#*/} ;;
      *) rest= ;;
    esac
    case $part in
      '' | .) continue ;;
      ..)
        resolved=${resolved%/*}
        resolved=${resolved:-/}
        continue
        ;;
    esac
    next=${resolved%/}/$part
    if [ -d "$next" ]; then
      [ -x "$next" ] || return 1
      # The dot keeps a name's trailing newlines from the substitution.
      resolved=$(cd -P "$next" && pwd -P && echo .) || return 1
      resolved=${resolved%?.}
    elif [ -e "$next" ] || [ -L "$next" ]; then
      return 1
    elif [ -d "$resolved" ] && ! [ -x "$resolved" ]; then
      next=$resolved
      return 1
    else
      resolved=$next
    fi
  done
}

# check_folder: sets dist to where FOLDER's files go, or refuses FOLDER. It
# takes a folder that is new, or that holds no entry but regular files of
# this release (an earlier run's, which are replaced); anything else in it
# (a dot file, an older release, a file of the user's) is left as it is, and
# nothing is made. build-release/ is emptied by every run, so no FOLDER may
# lie in it, however it is spelt.
check_folder() {
  if ! resolve "$target"; then
    [ -d "$next" ] && die "cannot look into $next, so $shown cannot be checked: name a new or empty folder"
    die "$shown is not a folder: name a new or empty folder"
  fi
  dist=$resolved
  resolve "$PWD" || die "cannot find the source tree's own folder"
  cleaned=${resolved%/}/build-release
  # A link build-release is replaced by a folder; where it leads is refused too.
  if resolve "$cleaned"; then cleaned_to=$resolved; else cleaned_to=$cleaned; fi
  for folder in "$cleaned" "$cleaned_to"; do
    case $dist/ in
      "$folder"/*) die "$shown lies inside build-release/, which every release empties first: name a folder outside it" ;;
    esac
  done
  [ -e "$dist" ] || return 0
  if ! [ -r "$dist" ] || ! [ -x "$dist" ]; then
    die "$shown cannot be read, so nothing is made: name a new or empty folder"
  fi
  # The three patterns match every name but . and ..; one that matches
  # nothing stays as it is, and names no entry.
  for file in "$dist"/* "$dist"/.[!.]* "$dist"/..?*; do
    [ -e "$file" ] || [ -L "$file" ] || continue
    name=${file##*/}
    if [ -f "$file" ] && ! [ -L "$file" ]; then
      for own in $release_files SHA256SUMS; do
        [ "$name" != "$own" ] || continue 2
      done
    fi
    die "$shown holds $name, which is no file of release $version, so nothing is made: name a new or empty folder, or move it away"
  done
}
check_folder
# The check after the builds is of this place, though a link on the way
# may change meanwhile.
target=$dist
if [ -n "$check_only" ]; then
  printf '%s\n' "$dist"
  exit 0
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

# The builds take long: the folder is checked again as it is now.
check_folder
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
