#!/usr/bin/env bash
# Makes the Debian package morvane_<version>_<arch>.deb: the program, its desktop entry, icons,
# AppStream metainfo and manual page, with the dependencies dpkg-shlibdeps computes from the
# program itself, and Qt's translations (packaging/control.in), which no library links.
#
#   scripts/package.sh                    builds what the package carries in the release build
#                                         (build/release: the program and its two modules, no tests
#                                         or benchmarks) and packages it into the project folder
#   scripts/package.sh BUILD_DIR OUT_DIR  packages an existing build into OUT_DIR (what the test
#                                         suite does; nothing is built)
#
# Prints the package's path last. Needs dpkg-dev (scripts/packages.txt); no root, no fakeroot:
# the files get root as owner inside the package.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if (( $# == 0 )); then
  "$root/scripts/install-deps.sh"
  # The install rules carry only these three targets; the rest of the build directory (tests,
  # benchmarks) is the test command's, which shares it, and is left as it is.
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release --target morvane morvane_codecs morvane_media
  build=$root/build/release
  out=$root
elif (( $# == 2 )); then
  build=$(cd "$1" && pwd)
  out=$(mkdir -p "$2" && cd "$2" && pwd)
else
  echo "usage: scripts/package.sh [BUILD_DIR OUT_DIR]" >&2
  exit 2
fi

# The package's contact; the project has no list of its own yet, so set MORVANE_MAINTAINER to
# "Name <address>" for a package that leaves the house.
maintainer=${MORVANE_MAINTAINER:-Morvane <morvane@example.org>}
version=$(head -1 "$root/res/version.txt" | tr -d '[:space:]')
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps expects the files where a Debian source tree would install them.
stage=$work/src/debian/morvane

DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null
chmod -R u+rwX,go+rX,go-w "$stage"

doc=$stage/usr/share/doc/morvane
mkdir -p "$doc"
install -m 0644 "$root/packaging/copyright" "$doc/copyright"
sed -e "s/@VERSION@/$version/" -e "s/@MAINTAINER@/$maintainer/" "$root/packaging/changelog" | gzip -9n >"$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man1/morvane.1"
# Every ELF file the install put there: the program, and any module of its own it loads later.
mapfile -t binaries < <(cd "$work/src" && find debian/morvane/usr -type f -exec sh -c \
  'for f; do [ "$(head -c 4 "$f" | od -An -c | tr -d " ")" = "177ELF" ] && echo "$f"; done' sh {} +)
(( ${#binaries[@]} > 0 )) || { echo "package.sh: the install holds no program" >&2; exit 1; }
# What dh_strip also leaves out: the compiler's notes, of no use to a debugger or the loader.
(cd "$work/src" && strip --remove-section=.comment --remove-section=.note "${binaries[@]}")

# dpkg-shlibdeps reads the package's name from a debian/control; a minimal one is enough. It finds
# the package's root by its DEBIAN folder.
mkdir -p "$stage/DEBIAN"
printf 'Source: morvane\n\nPackage: morvane\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "${binaries[@]}" | sed -n 's/^shlibs:Depends=//p')
[[ -n "$depends" ]] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@MAINTAINER@/$maintainer/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$root/packaging/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"

deb=$out/morvane_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
