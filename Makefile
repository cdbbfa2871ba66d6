# make test   set up, build under AddressSanitizer + UBSan with warnings as errors, run every test
#             (a failing test runs once more: a display test's window now and then never comes under a
#             loaded X server, and the second run shows whether the failure is real)
# make run    set up, release build (warnings stay warnings), run the player on the example project
# make bench  set up, release build of the benchmarks, run them
# make fuzz   set up, clang build of every fuzz target, run each for a few seconds
JOBS ?= $(shell nproc)
TEST_DIR ?= build/test
REL_DIR ?= build/release

.PHONY: setup test run bench fuzz clean

setup:
	@scripts/setup

test: setup
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON -DTV_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)

run: setup
	cmake -S . -B $(REL_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF -DTV_WERROR=OFF
	cmake --build $(REL_DIR) -j $(JOBS)
	@scripts/run "$(REL_DIR)"

bench: setup
	cmake -S . -B $(REL_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF -DTV_WERROR=OFF \
	  -DTV_BUILD_BENCH=ON
	cmake --build $(REL_DIR) -j $(JOBS)
	@for b in $(REL_DIR)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

fuzz: setup
	@JOBS=$(JOBS) scripts/fuzz

clean:
	rm -rf build
