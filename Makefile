# Thin wrapper around CMake and its presets (CMakePresets.json, `cmake --list-presets`).
# `make run` and `make test` first install what is missing.
BUILD ?= build
TEST_BUILD ?= build/test
WINDOWS_BUILD ?= build/windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
.PHONY: all build run test lint deps test-deps windows-deps web-deps package bench fuzz windows windows-zip web clean

all: build

build:
	cmake --preset default -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps.sh run

test-deps:
	scripts/install-deps.sh test

windows-deps:
	scripts/install-deps.sh windows

run: deps build
	$(BUILD)/zarnok

web-deps:
	scripts/install-deps.sh web

# The game as a page: a static folder, build/web, that any web server can serve.
web: web-deps
	JOBS=$(JOBS) scripts/build-web.sh $(BUILD)/web-build $(BUILD)/web

# The tests build apart from the game, with the sanitizers on.
test: test-deps
	cmake --preset test -B $(TEST_BUILD)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# Formatting, cppcheck and flake8, in check mode: nothing is rewritten.
lint: test-deps
	scripts/lint.sh

# A Debian package of the game, made by CPack under build/.
package: deps
	cmake --preset default -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# The Windows program, cross-built with Debian's mingw-w64: $(WINDOWS_BUILD)/zarnok.exe.
windows: windows-deps
	cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# What a Windows player downloads, packed by CPack: the program with a player's README
# and the licence, as text files that a double click opens.
windows-zip: windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# Figures for speed and memory, printed, in a real window under Xvfb.
bench: test-deps
	bench/run.sh

# The fuzzer for longer than the test run gives it.
fuzz: test-deps
	cmake --preset test -B $(TEST_BUILD)
	cmake --build $(TEST_BUILD) -j $(JOBS) --target game_fuzzer
	$(TEST_BUILD)/tests/fuzz/game_fuzzer --events $${FUZZ_EVENTS:-10000000}

clean:
	rm -rf $(BUILD)
