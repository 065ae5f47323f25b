# Thin wrapper around CMake. `make run` and `make test` first install what is missing.
BUILD ?= build
TEST_BUILD ?= build/test
WINDOWS_BUILD ?= build/windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The project's version, from its project() line.
VERSION := $(shell sed -n 's/^project.brellix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := brellix-$(VERSION)-win64

.PHONY: all build run test lint deps test-deps windows-deps web-deps package bench fuzz windows windows-zip web clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_TESTS=OFF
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
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_SANITIZE=ON -DBRELLIX_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# Formatting, cppcheck and flake8, in check mode: nothing is rewritten.
lint: test-deps
	scripts/lint.sh

# A Debian package of the game, made by CPack under build/.
package: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# The Windows program, cross-built with Debian's mingw-w64: $(WINDOWS_BUILD)/zarnok.exe.
windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DBRELLIX_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# What a Windows player downloads: the program with a player's README and the
# licence, as text files that a double click opens.
windows-zip: windows
	rm -rf $(WINDOWS_BUILD)/zip
	mkdir -p $(WINDOWS_BUILD)/zip/$(WINDOWS_ZIP)
	cp $(WINDOWS_BUILD)/zarnok.exe $(WINDOWS_BUILD)/zip/$(WINDOWS_ZIP)/
	cp packaging/windows/README.txt $(WINDOWS_BUILD)/zip/$(WINDOWS_ZIP)/README.txt
	cp LICENSE $(WINDOWS_BUILD)/zip/$(WINDOWS_ZIP)/LICENSE.txt
	cd $(WINDOWS_BUILD)/zip && cmake -E tar cf $(abspath $(BUILD))/$(WINDOWS_ZIP).zip --format=zip $(WINDOWS_ZIP)
	@echo "$(BUILD)/$(WINDOWS_ZIP).zip"

# Figures for speed and memory, printed, in a real window under Xvfb.
bench: test-deps
	bench/run.sh

# The fuzzer for longer than the test run gives it.
fuzz: test-deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_SANITIZE=ON -DBRELLIX_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target game_fuzzer
	$(TEST_BUILD)/tests/fuzz/game_fuzzer --events $${FUZZ_EVENTS:-10000000}

clean:
	rm -rf $(BUILD)
