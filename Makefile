# Developers' shortcuts over the scripts and CMake presets. A new machine needs none of this: ./run.sh and
# ./test.sh install what they need, make included. Every target that builds installs the Debian packages it
# needs first. JOBS=N sets the parallel jobs (default: every core nproc counts).
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run install uninstall package test test-dev test-asan bench format format-check clean fuzz soak

all: build

deps:
	scripts/install-deps.sh run

# The program alone, in build/app.
build: deps
	cmake --preset app
	cmake --build --preset app -j $(JOBS)

run:
	./run.sh

# make install [PREFIX=/usr/local] [DESTDIR=staging root]; builds first when the program is not up to date,
# as the tree's owner even under sudo. make uninstall with the same PREFIX and DESTDIR removes it again.
PREFIX ?= /usr/local
install:
	@JOBS=$(JOBS) scripts/install.sh "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@scripts/uninstall.sh "$(PREFIX)" "$(DESTDIR)"

# The Debian package, as build/package/bankqueue_VERSION-1_ARCH.deb, built with Debian's flags.
package:
	@JOBS=$(JOBS) scripts/package.sh

# Everything, with the closing summary.
test:
	./test.sh

# The developer build's tests, without the end-to-end runs, the soak and the system test.
test-dev:
	scripts/install-deps.sh test
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS) -LE '^(e2e|soak|system)$$'

test-asan:
	scripts/install-deps.sh test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Each libFuzzer target (clang) for FUZZ_SECONDS (default 30) on a copy of its seed corpus.
fuzz:
	scripts/install-deps.sh test
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Several hundred keyboard presses on the real program under Xvfb; SOAK_PRESSES to change how many.
soak:
	scripts/install-deps.sh test
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target bankqueue
	ctest --preset dev -L '^soak$$'

bench:
	scripts/install-deps.sh bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/bench/bankqueue_bench

format:
	scripts/format.sh --fix

format-check:
	scripts/format.sh

# The builds; the records of installs stay, so that make uninstall still knows what to remove.
clean:
	[ ! -d build ] || find build -mindepth 1 -maxdepth 1 ! -name installs -exec rm -rf {} +
