#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, then runs every target at once, each for a bounded time on its seed corpus and its
# kept regression inputs. Fails when any target finds something; the input that did it is kept
# in BUILD/fuzz-findings/TARGET/ (copy it to fuzz/regressions/TARGET/ once it is understood, so
# that it stays a test). New inputs the fuzzer finds go to BUILD/fuzz-work/TARGET/, never into
# the repository.
#
# Usage: scripts/fuzz.sh [BUILD_DIR] [SECONDS_PER_TARGET]     (defaults: build-fuzz 120)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${2:-120}
jobs=${JOBS:-$(nproc)}
targets=(model_loader model_generator mesh_file)

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DQUORVIZ_SANITIZE=address,undefined -DQUORVIZ_FUZZ=ON
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
pids=()
for target in "${targets[@]}"; do
    work="$build/fuzz-work/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$work" "$findings"
    options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$findings/")
    if [ -f "fuzz/dictionaries/$target.dict" ]; then options+=(-dict="fuzz/dictionaries/$target.dict"); fi
    "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "fuzz/corpus/$target" "fuzz/regressions/$target" \
        > "$build/fuzz-$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$build/fuzz-$target.log"
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        echo "fuzz $target: ${runs:-?} executions in ${seconds}s, no finding"
    else
        failed=1
        echo "fuzz $target: FINDING (exit status $status) after ${runs:-?} executions; log $log" >&2
        grep -E 'ERROR|fuzz check failed|SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
    fi
done
exit "$failed"
