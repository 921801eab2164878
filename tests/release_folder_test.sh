#!/bin/sh
# The release command's checks of its output folder, run alone with
# --check-folder, so nothing is installed or built:
#
#   sh tests/release_folder_test.sh SOURCE_DIR WORK_DIR
#
# WORK_DIR (emptied first) holds, under trees/, copies of the script in
# trees of their own, so that each can have a build-release/ of its own
# kind. Each case wants a status and then, on 0, the folder printed as the
# only output, or else its message as the only one, and every file under
# trees/ left as it was.
set -eu
[ $# -eq 2 ] || { echo "usage: sh tests/release_folder_test.sh SOURCE_DIR WORK_DIR" >&2; exit 2; }
source_dir=$1
if [ -e "$2" ]; then chmod -R u+rwx "$2" && rm -rf "$2"; fi
mkdir -p "$2"
work=$(cd -P "$2" && pwd -P)
version=$(sed -n 's/^project(dcttools VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in $source_dir/CMakeLists.txt" >&2; exit 1; }
nl=$(printf '\nx')
nl=${nl%x}

# t1's build-release/ is a folder, t2's a link to scratch, t3 has none.
trees=$work/trees
t1=$trees/t1 t2=$trees/t2 t3=$trees/t3
for tree in "$t1" "$t2" "$t3"; do
  mkdir -p "$tree/tools" "$tree/sub"
  cp "$source_dir/tools/release.sh" "$tree/tools/"
  cp "$source_dir/CMakeLists.txt" "$tree/"
done
mkdir -p "$t1/build-release/x" "$trees/scratch/x"
: >"$t1/build-release/keep"
ln -s "$trees/scratch" "$t2/build-release"
ln -s t1 "$trees/t1-link"
cd "$t1"
mkdir empty "nl$nl" closed unreadable older older-plus
# taken NAME: the folder that holds NAME alone, named by NAME's bytes.
taken() { echo "taken-$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')"; }
for name in ..notes .notes "a b" "dcttools.html SHA256SUMS" -n "a${nl}b" gone SHA256SUMS dcttools.html; do
  mkdir "$(taken "$name")"
done
for name in ..notes .notes "a b" "dcttools.html SHA256SUMS" -n "a${nl}b"; do
  : >"$(taken "$name")/$name"
done
ln -s nowhere "$(taken gone)/gone"
mkdir "$(taken SHA256SUMS)/SHA256SUMS"
: >plain
ln -s ../plain "$(taken dcttools.html)/dcttools.html"
for name in "dcttools_${version}_amd64.deb" "dcttools-$version-linux-x86_64.tar.gz" \
  "dcttools-$version-linux-aarch64.tar.gz" "dcttools-$version-windows-x86_64.zip" dcttools.html SHA256SUMS; do
  : >"older/$name"
  : >"older-plus/$name"
done
: >older-plus/dcttools_1.1.0_amd64.deb
: >unreadable/notes
ln -s nowhere gone-folder
ln -s empty elsewhere
ln -s build-release/x in-link
ln -s build-release br-link
chmod 300 unreadable
chmod 000 closed

snapshot() { find "$trees" -print 2>/dev/null | LC_ALL=C sort; }
usage="usage: sh tools/release.sh [FOLDER]"
holds() { echo "release: $1 holds $2, which is no file of release $version, so nothing is made: name a new or empty folder, or move it away"; }
inside() { echo "release: $1 lies inside build-release/, which every release empties first: name a folder outside it"; }
no_folder() { echo "release: $1 is not a folder: name a new or empty folder"; }

failures=0
# check TREE CWD STATUS EXPECTED [FOLDER...]: TREE's release.sh --check-folder
# FOLDER..., run from CWD.
check() {
  tree=$1 cwd=$2 status=$3 expected=$4
  shift 4
  before=$(snapshot)
  got=0
  (cd "$cwd" && sh "$tree/tools/release.sh" --check-folder "$@") >"$work/out" 2>"$work/err" || got=$?
  printf '%s\n' "$expected" >"$work/want"
  if [ "$status" -eq 0 ]; then wanted=out empty=err; else wanted=err empty=out; fi
  label="$cwd: --check-folder"
  for arg in "$@"; do label="$label [$arg]"; done
  if [ "$got" -eq "$status" ] && cmp -s "$work/want" "$work/$wanted" && ! [ -s "$work/$empty" ] \
    && [ "$(snapshot)" = "$before" ]; then
    echo "ok   $label"
  else
    echo "FAIL $label: status $got (wanted $status)"
    echo "  wanted on std$wanted:"
    sed 's/^/    /' "$work/want"
    echo "  stdout:"
    sed 's/^/    /' "$work/out"
    echo "  stderr:"
    sed 's/^/    /' "$work/err"
    [ "$(snapshot)" = "$before" ] || echo "  and the files in $trees changed"
    failures=$((failures + 1))
  fi
}

# Folders it takes, and the one it prints.
check "$t1" "$t1" 0 "$t1/empty" empty
check "$t1" "$t1" 0 "$t1/new" new
check "$t1" "$t1" 0 "$t1/new/deeper" new/deeper/
check "$t1" "$t1" 0 "$t1/dist"
check "$t1" "$t1/sub" 0 "$t1/empty" ../empty
check "$t1" "$trees" 0 "$t1/empty" "$t1/./empty//"
check "$t1" "$t1" 0 "$t1/empty" elsewhere
check "$t1" "$t1" 0 "$t1/nl$nl" "nl$nl"
check "$t1" "$t1" 0 "$t1/older" older
check "$t1" "$t1" 0 "$t1/mydist" build-release/../mydist
check "$t3" "$t3" 0 "$t3/mydist" build-release/../mydist
# A folder holding any entry but this release's own regular files.
check "$t1" "$t1" 1 "$(holds "$(taken ..notes)" ..notes)" "$(taken ..notes)"
check "$t1" "$t1" 1 "$(holds "$(taken .notes)" .notes)" "$(taken .notes)"
check "$t1" "$t1" 1 "$(holds "$(taken "a b")" "a b")" "$(taken "a b")"
check "$t1" "$t1" 1 "$(holds "$(taken "dcttools.html SHA256SUMS")" "dcttools.html SHA256SUMS")" \
  "$(taken "dcttools.html SHA256SUMS")"
check "$t1" "$t1" 1 "$(holds "$(taken -n)" -n)" "$(taken -n)"
check "$t1" "$t1" 1 "$(holds "$(taken "a${nl}b")" "a${nl}b")" "$(taken "a${nl}b")"
check "$t1" "$t1" 1 "$(holds "$(taken gone)" gone)" "$(taken gone)"
check "$t1" "$t1" 1 "$(holds "$(taken SHA256SUMS)" SHA256SUMS)" "$(taken SHA256SUMS)"
check "$t1" "$t1" 1 "$(holds "$(taken dcttools.html)" dcttools.html)" "$(taken dcttools.html)"
check "$t1" "$t1" 1 "$(holds older-plus dcttools_1.1.0_amd64.deb)" older-plus
# Root reads and searches any folder, so for root these two are plain ones.
if [ -r unreadable ]; then
  check "$t1" "$t1" 1 "$(holds unreadable notes)" unreadable
else
  check "$t1" "$t1" 1 "release: unreadable cannot be read, so nothing is made: name a new or empty folder" unreadable
fi
if [ -x closed ]; then
  check "$t1" "$t1" 0 "$t1/closed/new" closed/new
else
  check "$t1" "$t1" 1 "release: cannot look into $t1/closed, so closed/new cannot be checked: name a new or empty folder" closed/new
fi
# No folder, nor a place for one.
check "$t1" "$t1" 1 "$(no_folder plain)" plain
check "$t1" "$t1" 1 "$(no_folder plain/sub)" plain/sub
check "$t1" "$t1" 1 "$(no_folder gone-folder)" gone-folder
# build-release/, however it is spelt.
check "$t1" "$t1" 1 "$(inside build-release)" build-release
check "$t1" "$t1" 1 "$(inside build-release/)" build-release/
check "$t1" "$t1" 1 "$(inside build-release/x)" build-release/x
check "$t1" "$t1" 1 "$(inside build-release/new)" build-release/new
check "$t1" "$t1" 1 "$(inside build-release/../build-release/x)" build-release/../build-release/x
check "$t1" "$t1" 1 "$(inside ./build-release//x/)" ./build-release//x/
check "$t1" "$t1" 1 "$(inside build-release/new/../x)" build-release/new/../x
check "$t1" "$t1" 1 "$(inside sub/../build-release/x)" sub/../build-release/x
check "$t1" "$trees" 1 "$(inside "$t1/build-release/x")" "$t1/build-release/x"
check "$t1" "$t1" 1 "$(inside in-link)" in-link
check "$t1" "$t1" 1 "$(inside br-link/x)" br-link/x
check "$t1" "$t1/sub" 1 "$(inside ../build-release/x)" ../build-release/x
check "$t1" "$trees/t1-link/sub" 1 "$(inside ../build-release/x)" ../build-release/x
check "$t1" "$trees" 1 "$(inside t1-link/build-release/x)" t1-link/build-release/x
check "$t2" "$t2" 1 "$(inside build-release/x)" build-release/x
check "$t2" "$trees" 1 "$(inside scratch/x)" scratch/x
check "$t3" "$t3" 1 "$(inside build-release)" build-release
check "$t3" "$t3" 1 "$(inside build-release/x)" build-release/x
# Arguments it refuses as a whole.
check "$t1" "$t1" 2 "$usage" ""
check "$t1" "$t1" 2 "$usage" empty new
check "$t1" "$t1" 2 "$usage" -x

chmod -R u+rwx "$work"
if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every case passed"
