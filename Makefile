# make run: build and start QUIVERMARK in the current folder.
# make test: build and run the whole test suite.
# make bench: build and run the benchmarks.
BUILD ?= build
WERROR := $(if $(CI),ON,OFF)
JOBS := $(shell nproc)

.PHONY: run test bench deps build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)

run: build
	@scripts/run.sh

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

bench: build
	@$(BUILD)/bench/qm_bench
