#!/usr/bin/env bash
# Runs a step of a build with its output in a log file: one line says what it does, and the
# output is shown only when the step fails (without the build tools' progress lines).
# Usage: scripts/quietly.sh LOG WHAT COMMAND [ARG...]
set -uo pipefail
log="$1" what="$2"
shift 2
mkdir -p "$(dirname "$log")"
echo "$what (log: $log)"
if "$@" > "$log" 2>&1; then
  exit 0
else
  status=$?
fi
# The compiler's and CMake's own words, without the progress of the generated makefiles.
grep -Ev '^\[ *[0-9]+%\] (Building|Linking|Built target|Generating|Automatic)|^Consolidate compiler|^Scanning dependencies|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory' "$log" >&2
echo "$what: failed (exit status $status); the whole output is in $log" >&2
exit "$status"
