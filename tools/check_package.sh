#!/usr/bin/env bash
# Checks the Debian package that `make package` built: what it holds, and that
# the programs installed from it into a scratch root answer --version.
#   tools/check_package.sh [package.deb]   (default: the one in build-package/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

deb=${1:-}
if [ -z "$deb" ]; then
  shopt -s nullglob
  debs=("$top"/build-package/asciiconv_*.deb)
  shopt -u nullglob
  if [ ${#debs[@]} -ne 1 ]; then
    echo "check_package: expected one asciiconv_*.deb in build-package/, found ${#debs[@]} (run make package)" >&2
    exit 1
  fi
  deb=${debs[0]}
fi
[ -f "$deb" ] || { echo "check_package: $deb: no such file" >&2; exit 1; }

failures=0
fail() {
  echo "check_package: $*" >&2
  failures=$((failures + 1))
}

version=$(dpkg-deb -f "$deb" Version)
package=$(dpkg-deb -f "$deb" Package)
[ "$package" = asciiconv ] || fail "package name is '$package', not asciiconv"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libncursesw*|*libtinfo*) ;;
  *) fail "Depends does not name the curses library: '$depends'" ;;
esac
# Workbooks are read through libzip and Expat (.xlsx, .ods) and FreeXL (.xls).
for lib in libzip libexpat libfreexl; do
  case "$depends" in
    *"$lib"*) ;;
    *) fail "Depends does not name $lib, which workbooks are read with: '$depends'" ;;
  esac
done

# The contents, as paths without the leading "./".
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
has() { grep -qxF "$1" <<<"$contents"; }

programs=(asciiconv)
has /usr/bin/asciiconv-batch && programs+=(asciiconv-batch)
for p in "${programs[@]}"; do
  has "/usr/bin/$p" || fail "missing /usr/bin/$p"
  has "/usr/share/man/man1/$p.1.gz" || fail "missing the man page /usr/share/man/man1/$p.1.gz"
done
for f in "$top"/examples/*; do
  name=$(basename "$f")
  has "/usr/share/doc/asciiconv/examples/$name" || fail "missing the example /usr/share/doc/asciiconv/examples/$name"
done
# Nothing of the tests or the test tools.
if grep -E '_tests$|screen_demo|gtest|/include/' <<<"$contents"; then
  fail "test files in the package (listed above)"
fi

# Installed into a scratch root, run from there without a terminal.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for p in "${programs[@]}"; do
  got=$("$root/usr/bin/$p" --version </dev/null 2>&1) || fail "$p --version failed: $got"
  [[ "$got" == "$p "*"$version" ]] || fail "$p --version says '$got', the package is $version"
  bash "$top/tools/check_man.sh" "$version" "$root/usr/share/man/man1/$p.1.gz" || fail "the man page of $p"
done

if [ "$failures" -ne 0 ]; then
  echo "check_package: $(basename "$deb"): $failures problem(s)" >&2
  exit 1
fi
echo "check_package: $(basename "$deb") ($version): ${programs[*]}, man pages and examples in place; --version answers from a scratch root"
