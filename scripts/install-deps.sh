#!/usr/bin/env bash
# Installs the Debian packages that one or more of the project's doors
# need, when any is missing, with apt-get as root or through sudo:
#   install-deps.sh SET...          SET: build, test, bench, fuzz, format
#   install-deps.sh --list SET...   prints the packages of the sets, one a line
# build: the three programs (make run); test: the programs, their test
# builds and every test but the package's (make test; the Debian package
# tools come from install-deb-deps.sh); bench: less, most and Google
# Benchmark beside the programs (make bench); fuzz: clang and its
# libFuzzer (make fuzz); format: clang-format (make format).
set -euo pipefail

packages_of() {
  case $1 in
    build) echo cmake g++ make libncurses-dev libutf8proc-dev ncurses-base ;;
    test) echo "$(packages_of build)" libgtest-dev libgmock-dev tmux python3 groff-base ;;
    bench) echo "$(packages_of build)" libbenchmark-dev less most python3 ;;
    fuzz) echo cmake make libncurses-dev libutf8proc-dev clang libclang-rt-dev ;;
    format) echo clang-format ;;
    *) echo "install-deps: no set named '$1' (build, test, bench, fuzz, format)" >&2; return 2 ;;
  esac
}

list=no
if [ "${1:-}" = --list ]; then
  list=yes
  shift
fi
[ $# -gt 0 ] || { echo "usage: install-deps.sh [--list] SET... (build, test, bench, fuzz, format)" >&2; exit 2; }
packages=()
for set in "$@"; do
  named=$(packages_of "$set") || exit 2
  for p in $named; do
    case " ${packages[*]-} " in *" $p "*) ;; *) packages+=("$p") ;; esac
  done
done
if [ "$list" = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-deps: not root and no sudo: as root, run apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
