#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing: one line names
# them, and apt's output is shown only when it fails (VERBOSE=1 shows it always). Open
# CASCADE's data exchange reads CAD files for the tool; occt-misc holds the sample CAD files its
# tests read.
set -euo pipefail

packages=(cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libtinygltf-dev libstb-dev libcli11-dev libassimp-dev
          clang libclang-rt-14-dev valgrind libjs-three
          libocct-data-exchange-dev occt-misc)
# The view page's browser test runs in chromium; without it the test is skipped, so a failed
# install of it alone does not stop the build.
optional=(chromium)

# The packages named that are not installed.
absent() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(absent "${packages[@]}")
mapfile -t optional_missing < <(absent "${optional[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#optional_missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#optional_missing[@]} -gt 0 ]; then
    echo "Not installed: ${optional_missing[*]} (the browser test will be skipped)" >&2
  fi
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root with: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

log="$(mktemp -t quorviz-setup.XXXXXX)"
trap 'rm -f "$log"' EXIT
# Runs apt-get for at most SECONDS, with its output in the log (on the terminal with VERBOSE=1).
apt_get() {
  local seconds="$1"
  shift
  if [ "${VERBOSE:-}" = 1 ]; then
    timeout "$seconds" apt-get "$@"
  else
    timeout "$seconds" apt-get -q "$@" >> "$log" 2>&1
  fi
}
names=("${missing[@]}")
[ ${#optional_missing[@]} -gt 0 ] && names+=("${optional_missing[@]/%/ (optional)}")
echo "Installing Debian packages: ${names[*]}"
export DEBIAN_FRONTEND=noninteractive
# The packages the build needs get all the time apt takes; the optional one a bounded time.
updated=""
if [ ${#missing[@]} -gt 0 ]; then
  if ! apt_get 0 update || ! apt_get 0 install -y --no-install-recommends "${missing[@]}"; then
    cat "$log" >&2
    echo "Could not install ${missing[*]} (apt-get's output is above)" >&2
    exit 1
  fi
  updated=1
fi
if [ ${#optional_missing[@]} -gt 0 ]; then
  if ! { [ -n "$updated" ] || apt_get 120 update; } ||
     ! apt_get 300 install -y --no-install-recommends "${optional_missing[@]}"; then
    echo "Could not install ${optional_missing[*]}: the browser test will be skipped" >&2
  fi
fi
