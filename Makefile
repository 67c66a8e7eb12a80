# The front door: make (build), make run, make test, make bench.
BUILD_DEPS := cmake g++ ninja-build libncurses-dev console-setup-linux
TEST_DEPS := $(BUILD_DEPS) libgtest-dev tmux
BENCH_DEPS := $(BUILD_DEPS) libbenchmark-dev

.PHONY: all run test bench install uninstall deb clean
PREFIX ?= /usr/local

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

install: all
	cmake --install build --prefix "$(PREFIX)"

# Removes what the last install put in place.
uninstall:
	@[ -f build/install_manifest.txt ] || { echo "nothing installed from this build" >&2; exit 1; }
	xargs -r -d '\n' rm -f -- < build/install_manifest.txt
	rm -f build/install_manifest.txt

deb: all
	cd build && cpack -G DEB

clean:
	rm -rf build
