# Thin wrapper over CMake. `make demo` plays the demo game; `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build test bench demo fuzz clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

demo: build
	@if [ -d $(BUILD)/demo ] && [ -f $(BUILD)/demo/tvn_spt.dat ]; then \
	  cd $(BUILD)/demo && ../tovarine; \
	else echo "make demo: the demo game is not built yet"; fi

clean:
	rm -rf $(BUILD)
