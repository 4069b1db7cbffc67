# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON makes every compiler warning an error, as CI builds.
WERROR ?= OFF
CONFIGURE = $(CMAKE_FLAGS) -DVEXEL_WERROR=$(WERROR)

.PHONY: web web-test web-bench web-serve deps-web play test sanitize fuzz soak bench package screenshots build deps-play deps-test deps-fuzz deps-bench deps-package clean
FUZZ_SECONDS ?= 60

play: deps-play
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vexel stage-run
	cd $(BUILD)/run && ./vexel

test: deps-test
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-test
	cmake -S . -B build-sanitize $(CONFIGURE) -DVEXEL_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, starting from its corpus in tests/fuzz/corpus/.
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CONFIGURE) -DVEXEL_FUZZ=ON -DVEXEL_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz-targets
	tests/fuzz/run_fuzzers.sh build-fuzz/tests/fuzz $(FUZZ_SECONDS)

# The soak player for SOAK_PIECES pieces of random play, checking every pass.
SOAK_PIECES ?= 10000
soak: build
	$(BUILD)/tests/vexel_soak $(SOAK_PIECES) 1

# The game in a web page: build-web/ (index.html, vexel.js, vexel.wasm, vexel.data).
# Debian's Emscripten looks for its JavaScript tools in Debian's own node modules.
web: deps-web
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target stage-run
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVEXEL_RUN_DIR=$(CURDIR)/$(BUILD)/run
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS) --target vexel

# The web build in Debian's headless Chromium, driven by puppeteer-core from npm.
web-test: web
	cd tests/web && npm ci --no-audit --no-fund
	tests/web/run_web_test.sh build-web

# The web build measured in headless Chromium: the count-down's speed, the passes and
# the processor time of the browser on each screen.
web-bench: web
	cd tests/web && npm ci --no-audit --no-fund
	bench/web_bench.sh build-web

web-serve: web
	@echo "Vexel in a browser: http://localhost:8640/"
	cd build-web && python3 -m http.server 8640 --bind 127.0.0.1

# The drawing benchmarks, then the real program measured from outside in a virtual display.
bench: deps-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXEL_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS) --target vexel_bench vexel stage-run x11_helper make_long_replay bare_window
	build-bench/bench/vexel_bench
	bench/replay_bench.sh build-bench
	bench/window_bench.sh $(CURDIR)/build-bench/vexel $(CURDIR)/build-bench/run $(CURDIR)/build-bench/tests/x11_helper $(CURDIR)/build-bench/bench/bare_window

# A .deb of the game: build/vexel_VERSION_ARCH.deb.
package: deps-package
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack
	tests/package/check_deb.sh $(BUILD)/vexel_*.deb

# Pictures of the screens in docs/, from a scripted session on the headless backend.
screenshots: build
	cmake --build $(BUILD) --target screenshots

build: deps-test
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

deps-play:
	@tools/install-deps.sh play
deps-test:
	@tools/install-deps.sh test
deps-bench:
	@tools/install-deps.sh bench
deps-web:
	@tools/install-deps.sh web
deps-fuzz:
	@tools/install-deps.sh fuzz
deps-package:
	@tools/install-deps.sh package

clean:
	rm -rf $(BUILD)/CMakeFiles $(BUILD)/CMakeCache.txt $(BUILD)/tests $(BUILD)/bench
