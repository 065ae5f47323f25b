# Thin wrapper around CMake. `make run` and `make test` first install what is missing.
BUILD ?= build
TEST_BUILD ?= build/test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test deps test-deps web-deps web package bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps.sh run

test-deps:
	scripts/install-deps.sh test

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

# A Debian package of the game, made by CPack under build/.
package: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIX_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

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
