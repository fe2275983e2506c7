#!/usr/bin/env bash
# Runs a node script that drives headless Chromium through playwright-core, for the view
# page's browser test, its benchmark and its screenshot. playwright-core is installed with npm
# into a cache folder on first use ($QUORVIZ_PLAYWRIGHT_DIR, default ~/.cache/quorviz/playwright);
# the browser is Debian's chromium ($QUORVIZ_CHROMIUM to name another).
# Usage: scripts/browser.sh SCRIPT.js ARGS...
# Exit status: the script's; 77 when node, npm, playwright-core or the browser cannot be had.
set -euo pipefail
version="1.49.1"
dir="${QUORVIZ_PLAYWRIGHT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorviz/playwright}"

if [ "$#" -eq 0 ]; then
  echo "usage: $0 SCRIPT.js ARGS..." >&2
  exit 2
fi
browser="${QUORVIZ_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
if [ -z "$browser" ] || [ ! -x "$browser" ]; then
  echo "browser: no chromium to run (Debian: apt-get install chromium)" >&2
  exit 77
fi
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "browser: node and npm are needed" >&2
  exit 77
fi
installed="$dir/node_modules/playwright-core/package.json"
if [ ! -f "$installed" ] || ! grep -q "\"version\": \"$version\"" "$installed"; then
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" --no-audit --no-fund --no-save --fetch-retries=1 --fetch-timeout=30000 \
       "playwright-core@$version" > "$dir/install.log" 2>&1; then
    echo "browser: cannot install playwright-core@$version (see $dir/install.log)" >&2
    exit 77
  fi
fi
QUORVIZ_CHROMIUM="$browser" NODE_PATH="$dir/node_modules" exec node "$@"
