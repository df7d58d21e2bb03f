# A thin layer over CMake presets. Every target installs the Debian packages it needs first.
JOBS ?= $(shell nproc)

.PHONY: all deps build run install package test test-dev test-asan bench format format-check clean fuzz soak

all: build

deps:
	scripts/install-deps.sh run

# The program alone, in build/app.
build: deps
	cmake --preset app
	cmake --build --preset app -j $(JOBS)

run: build
	scripts/run.sh build/app/ui/bankqueue

# make install [PREFIX=/usr/local] [DESTDIR=staging root]
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/app --prefix "$(PREFIX)"

# The Debian package, as build/app/bankqueue_VERSION-1_ARCH.deb.
package:
	scripts/install-deps.sh package
	cmake --preset app
	cmake --build --preset app -j $(JOBS) --target package

test:
	scripts/install-deps.sh test
	$(MAKE) format-check test-dev test-asan

test-dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The libFuzzer targets (clang), FUZZ_SECONDS (default 30) each on a copy of the seed corpus.
fuzz:
	scripts/install-deps.sh test
	scripts/fuzz.sh

# Several hundred keyboard presses on the real program under Xvfb; SOAK_PRESSES to change how many.
soak: build
	scripts/install-deps.sh test
	scripts/soak.sh build/app/ui/bankqueue

bench:
	scripts/install-deps.sh bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/bench/bankqueue_bench

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
