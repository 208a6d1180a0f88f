#!/usr/bin/env bash
# The Debian package: built from a build tree into a scratch directory, it holds exactly the
# installed files under /usr with the manual page compressed as Debian wants it (gzip -9n: no
# name, no time), a stripped program, and the control fields; it depends on the C and C++
# run-time libraries that dpkg-shlibdeps found.
#   package_test.sh BUILD_DIR SOURCE_DIR            (make test: any build, such as the test build)
#   package_test.sh BUILD_DIR SOURCE_DIR release    (make package-test: exactly these dependencies)
set -euo pipefail
build=$1
source=$2
release=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" > "$out/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$out/cpack.log")"
deb=$out/folianta_2.1.0_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$out")"

contents=$(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}')
expected='drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/folianta
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/folianta/
-rw-r--r-- root/root ./usr/share/doc/folianta/README.md
drwxr-xr-x root/root ./usr/share/folianta/
-rw-r--r-- root/root ./usr/share/folianta/FO.DOC
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/folianta.1.gz'
[ "$contents" = "$expected" ] || fail "the package holds:
$contents"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = folianta ] || fail "Package: $(field Package)"
[ "$(field Version)" = 2.1.0 ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "Folianta II maintainers <maintainers@folianta.invalid>" ] ||
  fail "Maintainer: $(field Maintainer)"
[ "$(field Description | head -1)" = "keyboard-driven catalogue of one person's books" ] ||
  fail "Description: $(field Description)"
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *([^ ]+).*/\1/' | sort | tr '\n' ' ')
if [ -n "$release" ]; then
  [ "$depends" = "libc6 libgcc-s1 libstdc++6 " ] || fail "Depends: $(field Depends)"
else
  [[ " $depends" == *" libc6 "* && "$depends" == *" libstdc++6 "* ]] ||
    fail "Depends: $(field Depends)"
fi

dpkg-deb --extract "$deb" "$out/root"
cmp "$out/root/usr/share/folianta/FO.DOC" "$source/docs/FO.DOC" || fail "FO.DOC differs"
cmp "$out/root/usr/share/doc/folianta/README.md" "$source/README.md" || fail "README differs"
page=$out/root/usr/share/man/man1/folianta.1.gz
gzip -dc "$page" | cmp - "$source/docs/folianta.1" || fail "the manual page differs"
# The gzip header: flags 0 (no name) and modification time 0.
[ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = 0000000000 ] || fail "gzip header of the page"
[ "$(gzip -dc "$page" | gzip -9n | cmp - "$page" && echo same)" = same ] || fail "not gzip -9n"
if readelf -S "$out/root/usr/bin/folianta" | grep -qE '\.(symtab|debug_info)'; then
  fail "the program is not stripped"
fi
[ "$("$out/root/usr/bin/folianta" --version)" = "Folianta II 2.1" ] || fail "--version"
