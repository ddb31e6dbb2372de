#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ and runs them all at once, each for SECONDS (600
# unless given; make test runs them for 30): first its committed seeds, then new inputs.
# What a target finds stays in build-fuzz/fuzz/corpus/<target>/ for the next run; an input
# that breaks a promise is written to build-fuzz/fuzz/artifacts/<target>/ and fails the run.
#   scripts/fuzz.sh [SECONDS]
# JOBS=N runs N targets at a time; as many as the machine has cores unless given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
seconds="${1:-600}"
build="${FUZZ_BUILD:-build-fuzz}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR="${QM_WERROR:-OFF}" \
    -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON -DQM_BENCH=OFF -DQM_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build" --target fuzz_targets
ctest --test-dir "$build" -L fuzz --output-on-failure -j"${JOBS:-$(nproc)}"
# Each target's line of its final statistics.
awk '/^[0-9]+\/[0-9]+ Test: fuzz_/ { target = $3 }
     /^stat::number_of_executed_units:/ { print "fuzz inputs run: " $2 " (" target ")" }' \
    "$build/Testing/Temporary/LastTest.log"
