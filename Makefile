# Thin wrapper over CMake. `make demo` plays the demo game; `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build test bench demo fuzz clean
.PHONY: asan-configure asan-build asan-test fuzz-configure fuzz-build

# The sanitizer build (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer)
# and the clang libFuzzer build each live in a folder of their own.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++
FUZZ_CC ?= clang
# Every sanitized process (tests and the tools they start) writes its reports
# into one folder; any file there fails the run, whatever exit code the test saw.
SAN_REPORTS := $(abspath $(ASAN_BUILD))/sanitizer-reports
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path=$(SAN_REPORTS)/asan \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(SAN_REPORTS)/ubsan \
  LSAN_OPTIONS=print_suppressions=0

# On CI (CI set) the real-window tests must run: a missing Xvfb or window
# manager fails them instead of skipping them.
ifneq ($(CI),)
export TVN_REQUIRE_DISPLAY ?= 1
endif

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure
	@$(MAKE) --no-print-directory asan-test

asan-configure: deps
	@if [ ! -f $(ASAN_BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVN_SANITIZE=ON; fi

asan-build: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The whole suite again under the sanitizers; fails on a failing test or on any report.
asan-test: asan-build
	@rm -rf $(SAN_REPORTS) && mkdir -p $(SAN_REPORTS)
	@status=0; $(SAN_ENV) ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure || status=1; \
	if [ -n "$$(ls -A $(SAN_REPORTS))" ]; then \
	  echo "sanitizer reports:"; for f in $(SAN_REPORTS)/*; do echo "== $$f"; head -60 "$$f"; done; status=1; fi; \
	exit $$status

# The libFuzzer targets: built with clang into $(FUZZ_BUILD), then each is run
# over its seed corpus and fuzzed for FUZZ_SECONDS (default 30) seconds.
fuzz-configure: deps
	@if [ ! -f $(FUZZ_BUILD)/CMakeCache.txt ]; then \
	  cmake -S tests/fuzz -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_C_COMPILER=$(FUZZ_CC); fi

fuzz-build: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	tests/fuzz/run-fuzzers $(FUZZ_BUILD)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; \
	  case "$$b" in */bench_window) bench/with-display "$$b" || exit 1;; *) "$$b" || exit 1;; esac; done

# Only what the demo needs: the game, the toolbox and the demo's game folder
# (its pictures are drawn by demo_art on the way); tests and benchmarks wait for `make test`.
DEMO_TARGETS := tovarine tvn demo_game

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@if [ -f $(BUILD)/demo-game/tvn_spt.dat ]; then \
	  cd $(BUILD)/demo-game && ../tovarine; \
	else echo "make demo: the demo game is not built yet"; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
