#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target for a set time and keeps what it finds (make fuzz).
#   fuzz/run-fuzzers.sh BUILD_FOLDER SECONDS TARGET...
# A target starts from its corpus fuzz/corpus/<target>/; inputs that reach new code are
# merged back into it, and the corpus is kept minimal (seed-* and crash-* files always
# stay). A crash, hang (10 s) or leak stops that target: the input is saved in
# BUILD_FOLDER/crashes/<target>/, reported, and the run fails at the end.
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 BUILD_FOLDER SECONDS TARGET..." >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

failed=()
summary=()
for target in "$@"; do
    fuzzer=$build/bin/fuzz_$target
    corpus=$root/fuzz/corpus/$target
    work=$build/fuzz-work/$target
    crashes=$build/crashes/$target
    log=$build/fuzz-$target.log
    if [ ! -x "$fuzzer" ] || [ ! -d "$corpus" ]; then
        echo "fuzz: no fuzzer or corpus for '$target'" >&2
        failed+=("$target")
        continue
    fi
    rm -rf "$work"
    mkdir -p "$work" "$crashes"
    before=$(find "$corpus" -type f | wc -l)
    echo "fuzz: $target for ${seconds}s"
    rc=0
    # New inputs land in the work folder; the corpus is read only during the run.
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$corpus" >"$log" 2>&1 || rc=$?
    # Coverage as libFuzzer counts it at the end of the run: edges (cov) and features (ft).
    cov=$({ grep -o 'cov: [0-9]* ft: [0-9]*' "$log" || true; } | tail -1 |
        sed 's/cov: \([0-9]*\) ft: \([0-9]*\)/\1 edges, \2 features/')
    # The corpus becomes the seeds and kept crash inputs, plus the fewest other inputs
    # (old or new) that reach all the code the whole set reaches.
    minimal=$build/fuzz-minimal/$target
    rm -rf "$minimal"
    mkdir -p "$minimal"
    find "$corpus" -maxdepth 1 -type f \( -name 'seed-*' -o -name 'crash-*' \) -exec cp {} "$minimal/" \;
    if "$fuzzer" -merge=1 "$minimal" "$corpus" "$work" >>"$log" 2>&1; then
        find "$corpus" -maxdepth 1 -type f -delete
        cp "$minimal"/* "$corpus/"
    else
        echo "fuzz: $target: the corpus could not be minimized; see $log" >&2
    fi
    after=$(find "$corpus" -type f | wc -l)
    bytes=$(du -sb "$corpus" | cut -f1)
    execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    line="$target: ${runs:-?} runs, ${execs:-?} exec/s, ${cov:-? edges}, corpus $before -> $after files ($bytes bytes)"
    if [ "$rc" -ne 0 ]; then
        line="$line, FAILED (exit $rc): see $log"
        failed+=("$target")
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*fuzz check failed|.*runtime error)' "$log" | head -5 || true
        ls -1 "$crashes" | sed 's/^/  saved: /'
    fi
    echo "  $line"
    summary+=("$line")
done

echo
echo "fuzz summary:"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failures in ${failed[*]}; inputs in $build/crashes/" >&2
    exit 1
fi
