#!/bin/sh
# Lays out every tracked C++ file as .clang-format says, with clang-format
# 14, the one CI holds the tree to (another version lays the same code out
# otherwise). With --check it changes nothing and names each file that is
# not laid out so; CI's static stage runs that.
#
#   sh tools/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."

usage="usage: sh tools/format.sh [--check]"
check=
case $# in
  0) ;;
  1)
    case $1 in
      --check) check=1 ;;
      -h | --help) echo "$usage"; exit 0 ;;
      *) echo "$usage" >&2; exit 2 ;;
    esac ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

format=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" --version | grep -q ' version 14\.'; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "format: no clang-format 14 (Debian and Ubuntu: apt-get install clang-format-14)" >&2
  exit 2
fi
# A .clang-format it cannot read would fail every file for that one reason.
"$format" --dump-config >/dev/null || { echo "format: $format cannot read .clang-format" >&2; exit 2; }

files=$(git ls-files '*.cpp' '*.h') || { echo "format: the files are those git tracks: run it in a git checkout" >&2; exit 2; }
# The generated folder is laid out by tools/make-english-data.py.
files=$(printf '%s\n' "$files" | grep -v '^builder/generated/')

set -f
IFS='
'
unformatted=0
for file in $files; do
  if [ -n "$check" ]; then
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
      echo "$file" >&2
      unformatted=$((unformatted + 1))
    fi
  else
    "$format" -i "$file"
  fi
done
if [ "$unformatted" -ne 0 ]; then
  echo "format: $unformatted files (above) are not laid out as .clang-format says: sh tools/format.sh lays them out" >&2
  exit 1
fi
