# One-command set-up: every target installs what is missing, configures, builds, then acts.
BUILD      := build
BUILD_ASAN := build-asan
CMAKE_ARGS ?=

.PHONY: all deps build run test bench test-asan format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/suite/rwd_suite

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

bench: build
	bash bench/run.sh $(BUILD)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRWD_SANITIZE=ON -DRWD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j2

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) build-nogui build-fuzz
