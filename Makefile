# Thin front door over CMake. `make run` builds and starts the program,
# `make test` builds and runs every test (plain, sanitizer and fuzz builds),
# after fetching the real-archive fixtures when no ../shared lies beside us.
BUILD       ?= build
BUILD_SAN   ?= build-sanitize
BUILD_RUN   ?= build-run
BUILD_FUZZ  ?= build-fuzz
BUILD_WIN32 ?= build-win32
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps fixtures build run test test-plain test-sanitize test-fuzz windows run-windows win32-deps install clean

all: build

deps:
	@scripts/install-deps.sh

fixtures: deps
	@scripts/fetch-fixtures.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, in a folder of its own: no test-only packages needed.
run: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLO_WITH_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_RUN) -j $(JOBS)
	$(BUILD_RUN)/bin/tamblo

test: deps fixtures test-plain test-sanitize test-fuzz

test-plain: build fixtures
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@scripts/skip-summary.sh $(BUILD)

test-sanitize: deps fixtures
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMBLO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS) -LE no-sanitize
	@scripts/skip-summary.sh $(BUILD_SAN)

test-fuzz: deps fixtures
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLO_FUZZ=ON -DTAMBLO_WITH_GTK=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_list fuzz_extract tamblo-rarwriter \
	  fuzz_decode_rar15 fuzz_decode_rar20 fuzz_decode_rar29 fuzz_decode_ppmd fuzz_decode_rar5 fuzz-decode-seeds
	ctest --test-dir $(BUILD_FUZZ) --output-on-failure -j $(JOBS) -L fuzz
	@scripts/skip-summary.sh $(BUILD_FUZZ)

# The 32-bit Windows build (MinGW-w64), its tests run under Wine.
win32-deps: deps
	@scripts/build-libb2-win32.sh

windows: win32-deps
	cmake -S . -B $(BUILD_WIN32) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake \
	  -DTAMBLO_HOST_BIN=$(abspath $(BUILD))/bin -DTAMBLO_ARTIFACTS_DIR=$(abspath $(BUILD))/artifacts/win32 $(CMAKE_FLAGS)
	cmake --build $(BUILD_WIN32) -j $(JOBS)

# The Windows download (the zip `make windows` packs) started under Wine.
run-windows: windows
	scripts/run-windows.py $(BUILD_WIN32)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_WIN32) $(BUILD_RUN)
