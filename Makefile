# Folianta II: build, run and test. CMake does the work; this file names the usual tasks.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps deps-run deps-package build run install uninstall package package-test test \
        build-test crash bench fuzz clean

all: build

# What a fresh Debian or Ubuntu machine lacks is installed first (tools/deps.sh says how).
deps:
	tools/deps.sh test

deps-run:
	tools/deps.sh run

build: deps-run
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DFOLIANTA_TESTS=OFF > /dev/null
	cmake --build build/release -j $(JOBS) --target folianta

# The program, its manual, the manual page and the README under PREFIX (within DESTDIR when set);
# uninstall removes exactly the files that install listed in build/release/install_manifest.txt.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build build/release --target uninstall

# The Debian package of the same files under /usr, in build/package/.
deps-package:
	tools/deps.sh package

package: build deps-package
	cmake --build build/release -j $(JOBS) --target folianta_man_gz
	cpack -G DEB -B build/package --config build/release/CPackConfig.cmake

# The package's files, fields and dependencies checked on the release build (make test checks
# the same on its own build, whose dependencies include the sanitizers' libraries).
package-test: package
	tests/tools/package_test.sh build/release . release

# Starts the catalogue in catalogue/ of the checkout, with the manual beside it (named with -C,
# which a FOLIANTA_DIR of the user's does not override).
run: build
	mkdir -p catalogue
	[ -f catalogue/FO.DOC ] || cp docs/FO.DOC catalogue/FO.DOC 2>/dev/null || true
	build/release/src/app/folianta -C catalogue

# Every test, built with the address and undefined-behaviour sanitizers; a warning fails the build.
build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFOLIANTA_SANITIZE=ON -DFOLIANTA_TESTS=ON \
	  -DFOLIANTA_WERROR=ON > /dev/null
	cmake --build build/test -j $(JOBS)

# The tests run the program in directories of their own, so a FOLIANTA_DIR of the user's is unset.
test: build-test
	cd build/test && env -u FOLIANTA_DIR ctest --output-on-failure -j $(JOBS) --timeout 300

# The crash test over more seeds, 50 kills each: make crash SEEDS=20
SEEDS ?= 10
crash: build-test
	cd build/test && env -u FOLIANTA_DIR FOLIANTA_CRASH_SEEDS=$(SEEDS) ctest --output-on-failure -R CrashTest --timeout 0

# Every figure (bench/README.md); FIGURES="index program" runs only those sets, BENCH_SIZES
# chooses the table sizes.
bench:
	tools/deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFOLIANTA_TESTS=OFF -DFOLIANTA_BENCH=ON > /dev/null
	cmake --build build/bench -j $(JOBS)
	bench/run.sh build/bench $(FIGURES)

fuzz:
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DFOLIANTA_TESTS=OFF -DFOLIANTA_FUZZ=ON > /dev/null
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz

clean:
	rm -rf build
