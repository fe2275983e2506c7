#!/usr/bin/env bash
# Runs `quorviz demo` under valgrind's memcheck and fails on any memory error or definite leak
# (or when the demo itself fails). The demo's files go to a temporary folder that is removed.
# Usage: scripts/valgrind-demo.sh [BUILD_DIR]   (default: build; a plain build, no sanitizers)
# Exit status: 0 clean; 1 memory errors, definite leaks or missing demo files (valgrind's report
# is on standard error); 2 no valgrind or no tool; the demo's own status when it fails.
set -euo pipefail
build="${1:-build}"
tool="$build/tools/quorviz/quorviz"

if ! command -v valgrind > /dev/null; then
  echo "valgrind-demo: valgrind is not installed (Debian: apt-get install valgrind)" >&2
  exit 2
fi
if [ ! -x "$tool" ]; then
  echo "valgrind-demo: no tool at $tool; build the quorviz_cli target of $build first" >&2
  exit 2
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite --track-origins=yes --num-callers=30 \
  "$tool" demo -o "$out"
for file in demo.glb demo.png; do
  if [ ! -s "$out/$file" ]; then
    echo "valgrind-demo: the demo wrote no $file" >&2
    exit 1
  fi
done
echo "valgrind-demo: no memory errors and no definite leaks"
