#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, builds the host program of examples/host
# against the installed package (find_package(QuorViz)) and runs it; it renders a block. The
# installed tool runs and its man pages are there.
# Usage: scripts/check-install.sh [BUILD_DIR]   (default: build, built already)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
cmake -S "$root/examples/host" -B "$work/host" -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log"
cmake --build "$work/host" > "$work/build.log"
"$work/host/quorviz_host"
"$work/prefix/bin/quorviz" --version > /dev/null
for page in man1/quorviz.1 man5/quorviz-model.5; do
  if [ ! -f "$work/prefix/share/man/$page" ]; then
    echo "check-install: the man page share/man/$page is not installed" >&2
    exit 1
  fi
done
# Where man is installed, it finds both pages by name under the prefix.
if command -v man > /dev/null; then
  for name in quorviz quorviz-model; do
    if ! MANPATH="$work/prefix/share/man" man -w "$name" > /dev/null 2>&1; then
      echo "check-install: man $name does not find the installed page" >&2
      exit 1
    fi
  done
fi
echo "check-install: the installed package builds and runs a host program"
