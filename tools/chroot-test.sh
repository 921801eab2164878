#!/bin/sh
# Shows that programs start on a Linux that has nothing of their own: each
# program of BIN runs in a chroot that holds only it and the files of its
# case (no /lib, no loader, no /dev), and must give what the programs of
# REFERENCE give run as usual on the same files: the exit status, both
# streams, and the bytes of every file left in its folder.
#
#   sh tools/chroot-test.sh BIN REFERENCE [EMULATOR]
#
# BIN and REFERENCE are folders that hold Wordkiln, Wordsift and wordhook
# (an unpacked .tar.gz's bin/, a .deb's usr/bin). EMULATOR is a static
# qemu-user (/usr/bin/qemu-aarch64-static), copied into each chroot to run
# BIN's programs, for those of another processor. chroot needs root; as
# another user the chroots are made in a user namespace (unshare -r).
set -eu

usage="usage: sh tools/chroot-test.sh BIN REFERENCE [EMULATOR]"
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "$usage" >&2
  exit 2
fi
bin=$(cd "$1" && pwd) || exit 2
reference=$(cd "$2" && pwd) || exit 2
emulator=${3:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for program in Wordkiln Wordsift wordhook; do
  for folder in "$bin" "$reference"; do
    [ -f "$folder/$program" ] || { echo "chroot-test: no $program in $folder" >&2; exit 2; }
  done
done
if [ -n "$emulator" ] && ! [ -f "$emulator" ]; then
  echo "chroot-test: no emulator $emulator (Debian: apt-get install qemu-user-static)" >&2
  exit 2
fi
as_root=
if [ "$(id -u)" -ne 0 ]; then as_root="unshare -r"; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/chroot-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fault() {
  echo "chroot-test: $*" >&2
  failed=1
}

# A stand-in for the game: 40148 bytes, the name it loads at 35225.
files="$work/files"
mkdir "$files"
cp "$source_dir/examples/words.txt" "$files/words.txt"
head -c 40148 /dev/zero >"$files/GAME.EXE"
printf 'DICT.DCT' | dd of="$files/GAME.EXE" bs=1 seek=35225 conv=notrunc 2>/dev/null

# run_case NAME STATUS INPUTS PROGRAM ARG...: INPUTS are names in $files,
# copied into the case's two folders (files made by earlier cases are there
# too); both runs must end with STATUS.
run_case() {
  name=$1 expected=$2 inputs=$3 program=$4
  shift 4
  here="$work/$name/reference" root="$work/$name/root"
  mkdir -p "$here" "$root"
  for input in $inputs; do
    cp "$files/$input" "$here/" && cp "$files/$input" "$root/"
  done
  status=0
  (cd "$here" && "$reference/$program" "$@") >"$work/$name/reference.out" 2>"$work/$name/reference.err" || status=$?
  echo "$status" >"$work/$name/reference.status"
  cp "$bin/$program" "$root/$program"
  set -- "/$program" "$@"
  if [ -n "$emulator" ]; then
    cp "$emulator" "$root/.emulator"
    set -- /.emulator "$@"
  fi
  status=0
  $as_root chroot "$root" "$@" >"$work/$name/root.out" 2>"$work/$name/root.err" || status=$?
  echo "$status" >"$work/$name/root.status"
  rm -f "$root/$program" "$root/.emulator"
  left_here=$(cd "$here" && ls -A)
  # What a case writes is the next cases' input, whatever came of it here.
  for file in $left_here; do cp "$here/$file" "$files/$file"; done

  was_failed=$failed
  failed=0
  # chroot's own words when the kernel finds no loader, qemu's when it does not.
  if [ "$status" -ge 126 ] && grep -q -E "^chroot: |Could not open '/lib.*/ld-" "$work/$name/root.err"; then
    fault "$name: $program cannot start in a chroot that holds nothing but it: $(cat "$work/$name/root.err")"
    failed=1
    return 0
  fi
  [ "$status" -eq "$expected" ] || fault "$name: $program in the chroot exited with $status, not $expected"
  [ "$(cat "$work/$name/reference.status")" -eq "$expected" ] \
    || fault "$name: the reference $program exited with $(cat "$work/$name/reference.status"), not $expected"
  for part in status out err; do
    cmp -s "$work/$name/reference.$part" "$work/$name/root.$part" \
      || fault "$name: $program's $part in the chroot is not the reference's: [$(cat "$work/$name/root.$part")] against [$(cat "$work/$name/reference.$part")]"
  done
  left_root=$(cd "$root" && ls -A)
  [ "$left_here" = "$left_root" ] \
    || fault "$name: the chroot holds [$left_root] afterwards, the reference's folder [$left_here]"
  for file in $left_here; do
    if [ -f "$root/$file" ]; then
      cmp "$here/$file" "$root/$file" >&2 || fault "$name: $file differs"
    fi
  done
  if [ "$failed" -eq 0 ]; then
    echo "$name: $program in its chroot gave the reference's status $status, streams and files"
  fi
  failed=$((failed | was_failed))
}

# The round trip of the sample list, the patch, and messages that hold a
# reason from the C library.
run_case build 0 words.txt Wordkiln words.txt words.dct
run_case list 0 words.dct Wordsift words.dct listing.txt
run_case rebuild 0 listing.txt Wordkiln listing.txt again.dct
cmp "$files/words.dct" "$files/again.dct" || fault "the dictionary rebuilt from the listing is not the first one"
run_case show 0 GAME.EXE wordhook --show GAME.EXE
run_case patch 0 GAME.EXE wordhook GAME.EXE MYWORDS.DCT
run_case missing 1 "" Wordsift missing.dct listing.txt
run_case version 0 "" Wordkiln --version

if [ "$failed" -ne 0 ]; then
  echo "chroot-test: the programs of $bin failed (above)" >&2
  exit 1
fi
echo "chroot-test: every program of $bin ran in a chroot of its own as the reference runs"
