# The front door: make (build), make run, make test, make bench, make soak.
BUILD_DEPS := cmake g++ ninja-build libncurses-dev zlib1g-dev libpng-dev console-setup-linux
TEST_DEPS := $(BUILD_DEPS) libgtest-dev tmux
BENCH_DEPS := $(BUILD_DEPS) libbenchmark-dev
FUZZ_DEPS := $(BUILD_DEPS) clang libclang-rt-14-dev
FORMAT_DEPS := clang-format
SOAK_DEPS := $(BUILD_DEPS) libgtest-dev
FUZZ_SECONDS ?= 60
SESSIONS ?= 10000

.PHONY: all run test bench fuzz soak format-check include-check pictures install uninstall deb clean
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

# Benchmarks in the optimised build: ROM operations on 2 and 8 MiB images
# (Google Benchmark), the file selector on 1,000 and 10,000 files and the
# terminal's cost on a pseudo-terminal against a naive presentation, each
# figure against its budget (the command fails when one misses). About four
# minutes; the table also goes to build/benchmarks.md.
bench:
	@tools/ensure-deps.sh $(BENCH_DEPS)
	cmake --preset release >/dev/null
	cmake --build --preset release --target gsedit-bench
	build/gsedit-bench --markdown=build/benchmarks.md

# Fuzzes whole runs on images built from the fuzz input, for FUZZ_SECONDS,
# with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Starts from the small seed corpus in tests/fuzz/corpus (left unchanged).
fuzz:
	@tools/ensure-deps.sh $(FUZZ_DEPS)
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DGSEDIT_FUZZ=ON -DGSEDIT_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	cmake --build build/fuzz --target rom_fuzz
	rm -rf build/fuzz/corpus && mkdir -p build/fuzz/corpus
	TMPDIR=$$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp ) \
	  build/fuzz/rom_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=30 -max_len=4096 -len_control=0 -print_final_stats=1 \
	  -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/fuzz/corpus

# Before a release: SESSIONS (10,000) whole runs on the property runs'
# damaged images with random keys, one process a session, WORKERS at once
# (one per core), in the sanitizer build. Reports every write outside the
# visited editors' bytes, every sanitizer report and every session past its
# LIMIT (60 s), each with the command that runs it again alone:
# make soak SEED=S RUN=N. A fresh seed each time unless SEED is given. About
# ten minutes on four cores; findings' logs go to build/soak/seed-S/.
soak:
	@tools/ensure-deps.sh $(SOAK_DEPS)
	cmake --preset develop >/dev/null
	cmake --build --preset develop --target gsedit-soak
	build/develop/gsedit-soak --out build/soak --sessions $(SESSIONS) $(if $(SEED),--seed $(SEED)) \
	  $(if $(RUN),--run $(RUN)) $(if $(WORKERS),--workers $(WORKERS)) $(if $(FIRST),--first $(FIRST)) \
	  $(if $(LIMIT),--limit $(LIMIT))

# Fails when a C++ file differs from what clang-format makes of it.
format-check:
	@tools/ensure-deps.sh $(FORMAT_DEPS)
	tools/check-format.sh

# Fails when a file of src/ includes one of a layer above its own, or of
# another frontend (the layers are listed in tools/check-includes.sh).
include-check:
	tools/check-includes.sh

# Makes the README's pictures (docs/*.png) from the current program, run in
# tmux and drawn by tools/render_pane.py with Debian's python3-pil.
PICTURE_DEPS := $(BUILD_DEPS) tmux python3-pil fonts-dejavu-core
pictures: all
	@tools/ensure-deps.sh $(PICTURE_DEPS)
	PYTHON=/usr/bin/python3 tools/make_pictures.sh build/gsedit build/make-sample-rom docs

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
