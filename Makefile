# Convenience wrapper around the CMake presets. `make demo` and `make test` are the README's commands.
JOBS ?= $(shell nproc)
DEMO_OUT ?= build/demo
# Under CI (CI=true) the presets that treat warnings as errors are used.
P := $(if $(filter true 1,$(CI)),ci-,)

PREFIX ?= /usr/local

.PHONY: deps build test test-release test-asan test-tsan fuzz memcheck demo bench install package clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset $(P)release >/dev/null
	cmake --build --preset $(P)release -j $(JOBS)

test-release: deps
	cmake --preset $(P)release >/dev/null
	cmake --build --preset $(P)release -j $(JOBS)
	ctest --preset $(P)release -j $(JOBS)

test-asan: deps
	cmake --preset $(P)asan >/dev/null
	cmake --build --preset $(P)asan -j $(JOBS)
	ctest --preset $(P)asan -j $(JOBS)

# ThreadSanitizer over the tests (not part of `make test`).
test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The fuzzers run about a minute each under CI (FUZZ_SECONDS), 20 seconds otherwise.
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# One end-to-end `zel grow` of tubes under valgrind memcheck, on the release build.
memcheck: build
	bash scripts/memcheck.sh build/$(P)release/bin

test: test-release test-asan fuzz memcheck

demo: build
	bash scripts/demo.sh build/$(P)release/bin $(DEMO_OUT)

# Installs the release build under PREFIX (bin/zel, lib/zel/zel.p and zel.tcl, the example, zel.1).
install: build
	cmake --install build/$(P)release --prefix $(PREFIX)

# A Debian package of the release build: build/$(P)release/zel_VERSION_ARCH.deb.
package: build
	cd build/$(P)release && cpack -G DEB

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)

clean:
	rm -rf build
