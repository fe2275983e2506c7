#!/usr/bin/env bash
# Runs a build tree's CTest suite and prints what a person needs: each test that fails with its
# output, the totals, and each skipped test with the reason it gave. VERBOSE=1 prints CTest's
# whole output instead.
# Usage: scripts/run-tests.sh BUILD JOBS [CTEST_ARG...]
set -uo pipefail
build="$1" jobs="$2"
shift 2
if [ "${VERBOSE:-}" = 1 ]; then
  exec ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"
fi
echo "running the tests of $build/ (log: $build/Testing/Temporary/LastTest.log)"
# Lines about tests that start or pass say nothing a person needs, and skipped tests are listed
# below with their reasons; the rest stays.
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$build/ctest-output.log" |
  grep -Ev '^Test project |^Internal ctest changing|^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*( Passed|\*\*\*Skipped) +[0-9.]+ sec$|^The following tests did not run:$|^\s+[0-9]+ - .* \(Skipped\)$|^$'
status=${PIPESTATUS[0]}

# A skipped test's reason: the lines after a GoogleTest "Skipped" mark, or else the last line
# the test printed (the scripts print one line before they exit with the skip status).
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/ctest-output.log")
if [ ${#skipped[@]} -gt 0 ]; then
  echo "Skipped tests, and why:"
  for name in "${skipped[@]}"; do
    reason=$(awk -v name="$name" '
      $0 ~ /^[0-9]+\/[0-9]+ Test: / { inside = (substr($0, index($0, ": ") + 2) == name); output = 0; next }
      !inside { next }
      /^Output:$/ { output = 1; getline; next }
      output && /^<end of output>$/ { output = 0; next }
      output && /: Skipped$/ { mark = 1; why = ""; next }
      output && mark && /^\[  SKIPPED \]/ { mark = 0; gtest = 1; next }
      output && mark { why = (why == "" ? $0 : why " " $0); next }
      output && !gtest && NF { why = $0 }
      END { print why }' "$build/Testing/Temporary/LastTest.log")
    echo "  $name: ${reason:-(no reason given)}"
  done
fi
exit "$status"
