#!/usr/bin/env bash
# Draws the picture of each example model into docs/examples/ with a built quorviz, or with
# --check compares the pictures there with what the tool draws now, so that each stays the
# picture of its example (the tool's pictures are the same bytes for the same model).
# Usage: scripts/example-pictures.sh [--check] QUORVIZ_BINARY
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
check=""
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every model file of examples/ has its picture; the demo's is the size `quorviz demo` draws.
status=0
for model in "$root"/examples/*.json; do
  name="$(basename "$model" .json)"
  size=800x600
  [ "$name" = demo ] && size=1200x900
  "$tool" -q render "$model" --png "$work/$name.png" --size "$size"
  if [ -z "$check" ]; then
    cp "$work/$name.png" "$root/docs/examples/$name.png"
    echo "wrote docs/examples/$name.png ($size)"
  elif ! cmp -s "$work/$name.png" "$root/docs/examples/$name.png"; then
    echo "docs/examples/$name.png is not the picture of examples/$name.json; draw it again with" \
         "scripts/example-pictures.sh $tool" >&2
    status=1
  fi
done
exit "$status"
