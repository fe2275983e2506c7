#!/usr/bin/env bash
# Checks GLB files with the Khronos glTF validator (npm package gltf-validator) and fails
# when any file has errors. The validator is installed with npm into a cache folder on first
# use ($QUORVIZ_VALIDATOR_DIR, default ~/.cache/quorviz/gltf-validator).
# Usage: scripts/validate-glb.sh FILE.glb...
# Exit status: 0 no errors, 1 errors, 77 the validator cannot be had (no node or npm, offline).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
version="2.0.0-dev.3.10"
dir="${QUORVIZ_VALIDATOR_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorviz/gltf-validator}"

if [ "$#" -eq 0 ]; then
  echo "usage: $0 FILE.glb..." >&2
  exit 2
fi
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "validate-glb: node and npm are needed" >&2
  exit 77
fi
if [ ! -f "$dir/node_modules/gltf-validator/package.json" ]; then
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 --fetch-timeout=30000 \
       "gltf-validator@$version" > "$dir/install.log" 2>&1; then
    echo "validate-glb: cannot install gltf-validator@$version (see $dir/install.log)" >&2
    exit 77
  fi
fi
NODE_PATH="$dir/node_modules" node "$root/scripts/validate-glb.js" "$@"
