#!/usr/bin/env bash
# The install rules: `cmake --install` under a DESTDIR puts exactly these files, with these modes
# and the bytes of the build and the checkout, and lists them in install_manifest.txt; the
# uninstall target then removes exactly them and leaves a file of someone else's alone.
set -euo pipefail
build=$1
source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr/local > /dev/null

listing=$(cd "$root" && find . ! -type d -printf '%M %p\n' | sort -k2)
expected='-rwxr-xr-x ./usr/local/bin/folianta
-rw-r--r-- ./usr/local/share/doc/folianta/README.md
-rw-r--r-- ./usr/local/share/folianta/FO.DOC
-rw-r--r-- ./usr/local/share/man/man1/folianta.1'
[ "$listing" = "$expected" ] || fail "installed:
$listing"

cmp "$root/usr/local/bin/folianta" "$build/src/app/folianta" || fail "the program differs"
cmp "$root/usr/local/share/folianta/FO.DOC" "$source/docs/FO.DOC" || fail "FO.DOC differs"
cmp "$root/usr/local/share/man/man1/folianta.1" "$source/docs/folianta.1" || fail "page differs"
cmp "$root/usr/local/share/doc/folianta/README.md" "$source/README.md" || fail "README differs"

manifest=$(sort "$build/install_manifest.txt")
[ "$manifest" = "$(sed 's/^[^ ]* \.//' <<< "$expected")" ] || fail "the manifest lists:
$manifest"

touch "$root/usr/local/bin/other"
DESTDIR=$root cmake --build "$build" --target uninstall > /dev/null
left=$(cd "$root" && find . ! -type d | sort)
[ "$left" = "./usr/local/bin/other" ] || fail "left after uninstall:
$left"
