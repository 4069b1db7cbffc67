# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test bench build deps-play deps-test deps-bench clean

play: deps-play
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vexel stage-run
	cd $(BUILD)/run && ./vexel

test: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DVEXEL_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS) --target vexel_bench
	$(BUILD)/bench/vexel_bench

build: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps-play:
	@tools/install-deps.sh play
deps-test:
	@tools/install-deps.sh test
deps-bench:
	@tools/install-deps.sh bench

clean:
	rm -rf $(BUILD)/CMakeFiles $(BUILD)/CMakeCache.txt $(BUILD)/tests $(BUILD)/bench
