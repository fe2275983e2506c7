#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing. Open CASCADE's data
# exchange reads CAD files for the tool; occt-misc holds the sample CAD files its tests read.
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
if [ ${#optional_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Not installed: ${optional_missing[*]} (the browser test will be skipped)" >&2
  else
    echo "Installing: ${optional_missing[*]}"
    if ! (export DEBIAN_FRONTEND=noninteractive; timeout 120 apt-get update -qq &&
          timeout 300 apt-get install -y --no-install-recommends "${optional_missing[@]}"); then
      echo "Could not install ${optional_missing[*]}: the browser test will be skipped" >&2
    fi
  fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root with: apt-get update && ${cmd[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}"
