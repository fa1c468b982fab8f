# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR = -G Ninja

.PHONY: run test deps build build-asan test-asan fuzz bench clean

# A bare `make` builds everything (the packages first).
.DEFAULT_GOAL := build

deps:
	@scripts/install-deps

# The packages come first: a configure running beside their install (make -j) would find no
# SDL or CUPS and leave their displays and tests out of the build for good.
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Builds velmora and starts it on its bundled application, in the application's folder
# (where its data files live).
run: build
	cd $(BUILD)/apps/velmora && ../../velmora $(ARGS)

# Builds and runs every test.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same suite with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The libFuzzer targets, run briefly (FUZZ_SECONDS each).
fuzz: deps
	scripts/run-fuzzers

# Benchmarks against their peers (Lua, SQLite), built optimised.
bench: build
	BUILD=$(BUILD) scripts/run-benchmarks

clean:
	rm -rf $(BUILD) build-asan build-fuzz
