# The front door: make (build), make run, make test, make bench.
BUILD_DEPS := cmake g++ ninja-build libncurses-dev console-setup-linux
TEST_DEPS := $(BUILD_DEPS) libgtest-dev tmux
BENCH_DEPS := $(BUILD_DEPS) libbenchmark-dev

.PHONY: all run test bench deps clean

all:
	@tools/ensure-deps.sh $(BUILD_DEPS)
	cmake --preset release >/dev/null
	cmake --build --preset release

# Starts gsedit in build/demo/, on a synthetic sample image made there once.
run: all
	@mkdir -p build/demo
	@[ -f build/demo/sample.gbc ] || build/make-sample-rom build/demo/sample.gbc
	cd build/demo && ../gsedit

test:
	@tools/ensure-deps.sh $(TEST_DEPS)
	cmake --preset develop >/dev/null
	cmake --build --preset develop
	ctest --preset develop

clean:
	rm -rf build
