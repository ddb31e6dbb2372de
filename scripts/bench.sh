#!/bin/bash
# Runs each benchmark of build/bench/qm_bench in a process of its own, as the program runs in
# one: no benchmark then measures a heap that the benchmarks before it left behind. Prints the
# machine and the table's head once.
set -eo pipefail
bench="${1:-build}/bench/qm_bench"
first=1
for name in $("$bench" --benchmark_list_tests | sed 's|/.*||' | awk '!seen[$0]++'); do
    if [ "$first" = 1 ]; then
        "$bench" --benchmark_filter="^$name/"
        first=0
    else
        "$bench" --benchmark_filter="^$name/" 2>/dev/null | tail -n +4
    fi
done
