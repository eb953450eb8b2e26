# Thin front door over CMake. `make run` builds and starts the program,
# `make test` builds and runs every test (plain, sanitizer and fuzz builds),
# after fetching the real-archive fixtures when no ../shared lies beside us.
BUILD       ?= build
BUILD_SAN   ?= build-sanitize
BUILD_RUN   ?= build-run
BUILD_FUZZ  ?= build-fuzz
BUILD_TSAN  ?= build-tsan
BUILD_WIN32 ?= build-win32
BUILD_WIN64 ?= build-win64
BUILD_DEB   ?= build-deb
PREFIX      ?= /usr/local
DESTDIR     ?=
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
# The builds of `make test` (not `make run`'s): a warning fails them.
TEST_FLAGS  ?= -DTAMBLO_WERROR=ON

# The stages of `make test` as STAGE:BUILD_DIR, in the order they run; each
# has a test-STAGE target. The closing summary reads every stage's ctest
# results from its build folder, so a new stage is one more word here.
TEST_STAGES := plain:$(BUILD) sanitize:$(BUILD_SAN) tsan:$(BUILD_TSAN) fuzz:$(BUILD_FUZZ) windows:$(BUILD_WIN32) \
               windows64:$(BUILD_WIN64)

# A stage's ctest run: $(1) the stage, $(2) its build folder, $(3) more
# options. The results go where the summary reads them; a stage run on its
# own ends with its own summary (SUMMARY= leaves it to `make test`).
SUMMARY ?= yes
stage_ctest = @status=0; \
  ctest --test-dir $(2) --output-junit $(abspath $(2))/Testing/results.xml --output-on-failure -j $(JOBS) $(3) \
    || status=$$?; \
  $(if $(SUMMARY),scripts/test-summary.sh $(1):$(2);) exit $$status

.PHONY: all deps fixtures build run test test-plain test-sanitize test-tsan test-fuzz test-windows test-windows64 \
        windows windows32 windows64 run-windows win32-deps win64-deps install deb clean

all: build

deps:
	@scripts/install-deps.sh

fixtures: deps
	@scripts/fetch-fixtures.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, in a folder of its own: no test-only packages needed.
run: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLO_WITH_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_RUN) -j $(JOBS)
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "make run: built $(BUILD_RUN)/bin/tamblo, but there is no display to show its window on (DISPLAY is not set)"; \
	else $(BUILD_RUN)/bin/tamblo; fi

# Every stage runs, even after one fails; the last line sums them all.
test: deps fixtures
	@rm -f $(foreach stage,$(TEST_STAGES),$(lastword $(subst :, ,$(stage)))/Testing/results.xml)
	@status=0; \
	for stage in $(foreach stage,$(TEST_STAGES),$(firstword $(subst :, ,$(stage)))); do \
	  $(MAKE) --no-print-directory test-$$stage SUMMARY= || status=1; \
	done; \
	scripts/test-summary.sh $(TEST_STAGES); \
	exit $$status

test-plain: build fixtures
	$(call stage_ctest,plain,$(BUILD))

test-sanitize: deps fixtures
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMBLO_SANITIZE=ON $(TEST_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	$(call stage_ctest,sanitize,$(BUILD_SAN),-LE no-sanitize)

# The module's extraction threads (workers ahead of the caller, write-behind)
# under ThreadSanitizer: only the tests that drive them.
test-tsan: export TSAN_OPTIONS = halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-suppressions.txt
test-tsan: deps fixtures
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLO_TSAN=ON -DTAMBLO_WITH_GTK=OFF $(TEST_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target unrar_extract_tests
	$(call stage_ctest,tsan,$(BUILD_TSAN),-R '^(ExtractAhead|WriteBehind)[./]')

test-fuzz: deps fixtures
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBLO_FUZZ=ON -DTAMBLO_WITH_GTK=OFF $(TEST_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_list fuzz_extract tamblo-rarwriter \
	  fuzz_decode_rar15 fuzz_decode_rar20 fuzz_decode_rar29 fuzz_decode_ppmd fuzz_decode_rar5 fuzz-decode-seeds
	$(call stage_ctest,fuzz,$(BUILD_FUZZ),-L fuzz)

# The Windows builds (MinGW-w64), 32-bit and 64-bit, each in its own
# folder with its own zip; their tests run under Wine.
win32-deps: deps
	@scripts/build-libb2-win32.sh win32

win64-deps: deps
	@scripts/build-libb2-win32.sh win64

# $(1) the build folder, $(2) the toolchain's triple.
windows_build = cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$(2).cmake \
	  -DTAMBLO_HOST_BIN=$(abspath $(BUILD))/bin -DTAMBLO_ARTIFACTS_DIR=$(abspath $(BUILD))/artifacts/win32 \
	  -DTAMBLO_LINUX_BUILD=$(abspath $(BUILD)) -DTAMBLO_WIN64_BUILD=$(abspath $(BUILD_WIN64)) $(TEST_FLAGS) $(CMAKE_FLAGS) && \
	cmake --build $(1) -j $(JOBS)

# The 64-bit one first: the 32-bit build's installer takes its program in too.
windows: windows64 windows32

windows32: win32-deps
	$(call windows_build,$(BUILD_WIN32),i686-w64-mingw32)

windows64: win64-deps
	$(call windows_build,$(BUILD_WIN64),x86_64-w64-mingw32)

# The Windows build's tests under Wine (a private prefix in $(BUILD_WIN32)/wine);
# the probe's extractions are held to the Linux build's, hence `build`.
test-windows: build windows fixtures
	$(call stage_ctest,windows,$(BUILD_WIN32))

# The 64-bit build runs the same code as the 32-bit one at another word
# size: a lean part of its tests under 64-bit Wine (only those are built
# there), the module through its entry points, its extraction on disk and
# the probe's extractions of the real archives held to the Linux build's.
WIN64_TESTS := ^(EntryPoints|WindowsExtract|WindowsNames|Rar5Extract|Rar29SolidExtract|EncryptedExtract|OldArchiveExtract)\.|^probe\.|^wine\.probe_|^unrar\.exports
test-windows64: build windows64 fixtures
	$(call stage_ctest,windows64,$(BUILD_WIN64),-R '$(WIN64_TESTS)')

# The Windows download (the zip `make windows` packs) started under Wine.
run-windows: windows32
	scripts/run-windows.py $(BUILD_WIN32)

# For packagers: `make install PREFIX=/usr DESTDIR=/tmp/stage` puts what the
# Debian package holds (less Debian's own copyright file and changelog)
# below DESTDIR. The prefix is configured too: the manual pages name it.
install: build
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package (debian/), built from a copy of the sources in
# $(BUILD_DEB), where tamblo_VERSION_ARCH.deb lands.
deb: deps
	scripts/build-deb.sh $(BUILD_DEB) $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_TSAN) $(BUILD_FUZZ) $(BUILD_WIN32) $(BUILD_WIN64) $(BUILD_RUN) $(BUILD_DEB)
