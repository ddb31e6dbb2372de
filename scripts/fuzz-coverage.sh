#!/usr/bin/env bash
# How much of the project's own code the fuzz targets reach: builds them in build-coverage/
# with clang's source-based coverage, replays each target's corpora (its committed seeds and
# what make test or scripts/fuzz.sh found in build-fuzz/), and prints llvm-cov's report of
# the project's files for all the targets together, then each target's total.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
root="$PWD"
build="$root/${COVERAGE_BUILD:-build-coverage}"
found="$root/${FUZZ_BUILD:-build-fuzz}/fuzz/corpus"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQM_FUZZ=ON -DQM_TESTS=OFF -DQM_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" --target fuzz_targets >/dev/null

profiles="$build/coverage"
rm -rf "$profiles"
mkdir -p "$profiles"
targets=()
for fuzzer in "$build"/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name="${fuzzer##*/fuzz_}"
    corpora=("$root/fuzz/corpus/$name")
    [ -d "$found/$name" ] && corpora+=("$found/$name")
    # The targets work in a folder of their own: every path they are given is absolute.
    LLVM_PROFILE_FILE="$profiles/$name.profraw" "$fuzzer" -runs=0 "${corpora[@]}" \
        >"$profiles/$name.log" 2>&1 || { cat "$profiles/$name.log" >&2; exit 1; }
    llvm-profdata merge -sparse "$profiles/$name.profraw" -o "$profiles/$name.profdata"
    inputs=$(find "${corpora[@]}" -type f | wc -l)
    targets+=("$name:$inputs")
done
llvm-profdata merge -sparse "$profiles"/*.profdata -o "$profiles/all.profdata"

# The project's own files: not the system's headers, nor the fuzz targets themselves.
ignore='^/usr/|/fuzz/'
objects=()
for target in "${targets[@]}"; do
    objects+=(-object "$build/fuzz/fuzz_${target%%:*}")
done
llvm-cov report "${objects[@]}" -instr-profile="$profiles/all.profdata" \
    -ignore-filename-regex="$ignore"
echo
# Each target on its own, over the files of the project it runs at all.
printf '%-20s %7s  %s\n' target inputs "lines covered in the project's files it runs"
for target in "${targets[@]}"; do
    name="${target%%:*}"
    llvm-cov report "$build/fuzz/fuzz_$name" -instr-profile="$profiles/$name.profdata" \
        -ignore-filename-regex="$ignore" |
        awk -v name="$name" -v inputs="${target##*:}" '
            $1 ~ /\.(cpp|h)$/ && $8 > $9 { files++; lines += $8; covered += $8 - $9 }
            END { printf "%-20s %7s  %d of %d lines (%.1f%%) in %d files\n",
                         name, inputs, covered, lines, 100 * covered / lines, files }'
done
