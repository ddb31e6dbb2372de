# make run: build and start QUIVERMARK on the list in the user's data folder.
# make package: build the Debian package build/quivermark_<version>_<arch>.deb.
# make test: build and run the whole test suite, then the same suite built with
#            AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
# make bench: build and run the benchmarks, each in a process of its own.
BUILD ?= build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
WERROR := $(if $(CI),ON,OFF)
JOBS := $(shell nproc)
CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=$(WERROR)
# The program and its installed files, without the tests and benchmarks and what they need.
PROGRAM_ONLY = -DQM_TESTS=OFF -DQM_BENCH=OFF

.PHONY: run package test test-asan test-fuzz bench deps build

deps:
	@scripts/install-deps.sh test

build: deps
	@$(CONFIGURE) -B $(BUILD) -DQM_TESTS=ON -DQM_BENCH=ON >/dev/null
	@cmake --build $(BUILD)

run:
	@scripts/install-deps.sh run
	@$(CONFIGURE) -B $(BUILD) $(PROGRAM_ONLY) >/dev/null
	@cmake --build $(BUILD) --target quivermark
	@scripts/run.sh

package:
	@scripts/install-deps.sh package
	@$(CONFIGURE) -B $(BUILD) $(PROGRAM_ONLY) >/dev/null
	@cmake --build $(BUILD) --target package

# Each step says what it runs, so that a failure shows which build it came from.
test: build
	@echo "== Tests ($(BUILD)/) =="
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@sed -n 's/^figure: //p' $(BUILD)/Testing/Temporary/LastTest.log
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-fuzz

# A sanitizer finding fails the test that made it.
test-asan: deps
	@echo "== Tests with AddressSanitizer and UndefinedBehaviorSanitizer ($(ASAN_BUILD)/) =="
	@$(CONFIGURE) -B $(ASAN_BUILD) -DQM_SANITIZE=ON -DQM_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# Replays the seed corpora, then fuzzes each target for 30 seconds, all at once.
test-fuzz: deps
	@echo "== Fuzzing every reader of outside bytes ($(FUZZ_BUILD)/) =="
	@FUZZ_BUILD=$(FUZZ_BUILD) QM_WERROR=$(WERROR) scripts/fuzz.sh 30

bench: build
	@scripts/bench.sh $(BUILD)
