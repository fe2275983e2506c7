# The project's commands. `make test` and `make demo` work from a fresh clone: they install the
# Debian packages the project needs (scripts/setup.sh), configure, build and run.
BUILD ?= build
BENCH_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Configuring and building print one line each and their output only when they fail (it is
# kept in the build folder); VERBOSE=1 prints everything, as the tools do by themselves.
ifeq ($(VERBOSE),1)
Q :=
QUIETLY =
else
Q := @
MAKEFLAGS += --no-print-directory
QUIETLY = scripts/quietly.sh $(1) $(2)
endif

.PHONY: setup configure build test demo bench test-sanitize fuzz format clean

setup:
	@scripts/setup.sh

configure: setup
	$(Q)$(call QUIETLY,$(BUILD)/configure.log,"configuring $(BUILD)/") cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	$(Q)$(call QUIETLY,$(BUILD)/build.log,"building everything in $(BUILD)/") cmake --build $(BUILD) -j$(JOBS)

test: build
	$(Q)scripts/run-tests.sh $(BUILD) $(JOBS)

# Builds only the tool and what it links.
demo: configure
	$(Q)$(call QUIETLY,$(BUILD)/build.log,"building the tool in $(BUILD)/") cmake --build $(BUILD) -j$(JOBS) --target quorviz_cli
	$(Q)$(BUILD)/tools/quorviz/quorviz demo -o out

# Benchmarks are measured in a Release build of their own.
bench: setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j$(JOBS) --target pass_bench picking_bench memory_bench pass_counts quorviz_cli cad_read_mesh quorviz_cad_sample
	status=0; bench/report $(BENCH_BUILD) || status=1; bench/tool-report $(BENCH_BUILD) || status=1; exit $$status

# The suite under the sanitizers, in trees of their own that build only what the tests run:
# address + undefined behaviour over every CTest test, then thread over every test program of
# the libraries. Leak checking is on, and the first report fails.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
ASAN_TARGETS ?= kernel_tests vizcore_tests win32_tests quorviz_tests quorviz_tools_tests quorviz_fuzz_tests quorviz_cli quorviz_cad_sample
TSAN_PROGRAMS ?= platform/win32/win32_tests platform/kernel/kernel_tests platform/vizcore/vizcore_tests tests/quorviz_tests
# Seconds one test may take under a sanitizer before it counts as hung.
SANITIZE_TIMEOUT ?= 300
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

test-sanitize: setup
	cmake -S . -B $(ASAN_BUILD) -DQUORVIZ_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target $(ASAN_TARGETS)
	$(SANITIZER_OPTIONS) scripts/run-tests.sh $(ASAN_BUILD) $(JOBS) --timeout $(SANITIZE_TIMEOUT)
	cmake -S . -B $(TSAN_BUILD) -DQUORVIZ_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target $(notdir $(TSAN_PROGRAMS))
	set -e; for p in $(TSAN_PROGRAMS); do $(SANITIZER_OPTIONS) $(TSAN_BUILD)/$$p --gtest_brief=1; done

# The fuzz targets, built with clang, libFuzzer and the sanitizers, each run FUZZ_SECONDS on its
# corpus; fails on a finding and keeps the input that caused it.
fuzz: setup
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) out
