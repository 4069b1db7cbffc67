# The README's two commands, `make play` and `make test`, and the project's other
# targets. Each build folder is configured one way and kept for it: build-play (the game
# alone), build (the tests, the package, the screenshots), build-sanitize, build-fuzz,
# build-bench, build-web-tools (the web build's tools for this machine), build-web, and
# build-windows (the Windows build: its libraries, its tools for this machine, the game
# and its tests, and the Wine prefix they run in).
BUILD ?= build
PLAY_BUILD ?= build-play
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON makes every compiler warning an error, as CI builds.
WERROR ?= OFF
CONFIGURE = $(CMAKE_FLAGS) -DVEXEL_WERROR=$(WERROR)
FUZZ_SECONDS ?= 60
SOAK_PIECES ?= 10000
# Debian's Emscripten looks for its JavaScript tools in Debian's own node modules.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: play test sanitize fuzz soak bench package screenshots build web web-test web-bench web-serve clean scores scores-bench \
        windows windows-test windows-full-disk deps-play deps-test deps-bench deps-fuzz deps-package deps-web deps-windows

# Builds the game alone and starts it in $(PLAY_BUILD)/run, which keeps the player's
# high scores and saved games from run to run.
play: deps-play
	cmake -S . -B $(PLAY_BUILD) $(CONFIGURE) -DVEXEL_TESTS=OFF -DVEXEL_SCORES=OFF
	cmake --build $(PLAY_BUILD) -j $(JOBS) --target vexel stage-run
	cd $(PLAY_BUILD)/run && ./vexel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps-test
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-test
	cmake -S . -B build-sanitize $(CONFIGURE) -DVEXEL_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, starting from its corpus in tests/fuzz/corpus/.
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CONFIGURE) -DVEXEL_FUZZ=ON -DVEXEL_TESTS=OFF -DVEXEL_SCORES=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz-targets
	tests/fuzz/run_fuzzers.sh build-fuzz/tests/fuzz $(FUZZ_SECONDS)

# The soak player for SOAK_PIECES pieces of random play, checking every pass.
soak: build
	$(BUILD)/tests/vexel_soak $(SOAK_PIECES) 1

# The drawing benchmarks, the replay's size and check, then the real program measured
# from outside in a virtual display beside a bare window that shows the same changes,
# and with `scores =` set to a slow service beside without.
bench: deps-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXEL_BENCHMARKS=ON -DVEXEL_SCORES=OFF
	cmake --build build-bench -j $(JOBS) --target vexel_bench vexel stage-run x11_helper make_long_replay bare_window \
	  scores_stub
	build-bench/bench/vexel_bench
	bench/replay_bench.sh build-bench
	bench/window_bench.sh $(CURDIR)/build-bench/vexel $(CURDIR)/build-bench/run \
	  $(CURDIR)/build-bench/tests/x11_helper $(CURDIR)/build-bench/bench/bare_window
	bench/window_scores_bench.sh $(CURDIR)/build-bench/vexel $(CURDIR)/build-bench/run \
	  $(CURDIR)/build-bench/tests/x11_helper $(CURDIR)/build-bench/tests/scores_stub

# The scores service on SQLite, keeping its table in $(BUILD)/scores/scores.db and
# checking runs with the picture file of $(BUILD)/run; it prints its address.
scores: deps-test
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target vexel-scores stage-run
	mkdir -p $(BUILD)/scores
	cd $(BUILD)/scores && ../service/vexel-scores --picture ../run/vexel.pic

# The scores service measured from outside, each figure beside its goal: checks a second
# against raw `vexel --check`, table reads at 100 clients against the same HTTP library
# serving a file, and the top 100 out of 10 000 to 1 000 000 entries in both stores.
scores-bench: deps-bench deps-test
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXEL_BENCHMARKS=ON -DVEXEL_TESTS=OFF -DVEXEL_SCORES=ON
	cmake --build build-bench -j $(JOBS) --target vexel vexel-scores stage-run make_long_replay scores_load scores_top
	bench/scores_bench.sh build-bench

# A .deb of the game: $(BUILD)/vexel_VERSION_ARCH.deb, checked.
package: deps-package build
	cd $(BUILD) && cpack
	tests/package/check_deb.sh $(BUILD)/vexel_*.deb

# Pictures of the screens in docs/, from a scripted session on the headless backend.
screenshots: build
	cmake --build $(BUILD) --target screenshots

# The game in a web page: build-web/site/ (index.html, facts.js, the page's scripts
# (page.js, offline.js and the others cmake/Web.cmake lists),
# vexel.js, vexel.wasm, vexel.data, and for playing offline and installing: sw.js,
# manifest.webmanifest and the icons; each but the icons also as .gz and .br). The
# picture file, the page's facts and the icons come from tools built for this machine,
# which need nothing but a compiler and libpng.
# SCORES_URL names the world table's service the page talks to (https://scores.example);
# empty, the page's own origin (/api/ there). It goes into the page's config.js alone.
WEB_SITE = build-web/site
SCORES_URL ?=
web: deps-web
	cmake -S . -B build-web-tools $(CONFIGURE) -DVEXEL_TOOLS_ONLY=ON
	cmake --build build-web-tools -j $(JOBS) --target web-tools
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVEXEL_WERROR=$(WERROR) \
	  -DVEXEL_WEB_TOOLS_DIR=$(CURDIR)/build-web-tools/web-tools "-DVEXEL_SCORES_URL=$(SCORES_URL)"
	$(EMSCRIPTEN_ENV) cmake --build build-web -j $(JOBS) --target site

# The web build in Debian's headless Chromium, driven by puppeteer-core from npm; the
# world table's test runs the scores service of $(BUILD), built here when missing.
web-test: web
	cd tests/web && npm ci --no-audit --no-fund
	[ -x $(BUILD)/service/vexel-scores ] || { cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON && \
	  cmake --build $(BUILD) -j $(JOBS) --target vexel-scores; }
	VEXEL_DESKTOP=$(CURDIR)/$(BUILD)/vexel VEXEL_SCORES=$(CURDIR)/$(BUILD)/service/vexel-scores \
	  VEXEL_PICTURE=$(CURDIR)/build-web-tools/web-tools/vexel.pic tests/web/run_web_test.sh $(WEB_SITE)

# The web build measured in headless Chromium: the count-down's speed, the passes and
# the processor time of the browser on each screen.
web-bench: web
	cd tests/web && npm ci --no-audit --no-fund
	VEXEL_DESKTOP=$(CURDIR)/$(BUILD)/vexel bench/web_bench.sh $(WEB_SITE)

web-serve: web
	@echo "Vexel in a browser: http://localhost:8640/"
	cd $(WEB_SITE) && python3 -m http.server 8640 --bind 127.0.0.1

# The game for 64-bit Windows, cross-built with Debian's mingw-w64 and packed as players
# get it: $(WINDOWS)/vexel-windows-x86_64.zip (vexel.exe, the shipped files, a README,
# the licence, and the notices and source versions of the libraries in vexel.exe), checked;
# $(WINDOWS)/game holds the build and its run folder. SDL2, libpng, zlib and
# GoogleTest are built for Windows from Debian's sources first (once), and the picture
# file comes from the tools built for this machine.
WINDOWS ?= build-windows
WINDOWS_GAME = $(WINDOWS)/game
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS)/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windows: deps-windows
	JOBS=$(JOBS) tools/build-windows-libs.sh $(WINDOWS)/deps
	cmake -S . -B $(WINDOWS)/host-tools $(CONFIGURE) -DVEXEL_TOOLS_ONLY=ON
	cmake --build $(WINDOWS)/host-tools -j $(JOBS) --target web-tools
	cmake -S . -B $(WINDOWS_GAME) $(CONFIGURE) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-toolchain.cmake \
	  -DVEXEL_WINDOWS_PREFIX=$(CURDIR)/$(WINDOWS)/deps -DVEXEL_HOST_TOOLS_DIR=$(CURDIR)/$(WINDOWS)/host-tools/web-tools \
	  -DVEXEL_TESTS=ON
	cmake --build $(WINDOWS_GAME) -j $(JOBS) --target vexel stage-run windows-zip
	cp $(WINDOWS_GAME)/vexel-windows-x86_64.zip $(WINDOWS)/
	tests/windows/check_zip.sh $(WINDOWS)/vexel-windows-x86_64.zip $(WINDOWS)/deps

# The unit tests built for Windows and run under Wine, in a Wine prefix of their own
# (made at the first run), from their build folder as on Linux; no sound card is needed.
# Then the zip's game in a virtual display under Wine, its recording checked by the
# Linux program (built in $(BUILD) for it, as `make test` builds it); vexel.exe sends a run
# through WinHTTP to a stand-in for the scores service on this machine. The Wine server is
# waited for at the end, so that nothing of Wine outlives the target.
windows-test: windows deps-test
	cmake --build $(WINDOWS_GAME) -j $(JOBS) --target vexel_tests
	if [ ! -f $(WINDOWS)/wineprefix/system.reg ]; then $(WINE_ENV) wineboot -i; fi
	cd $(WINDOWS_GAME)/tests && $(WINE_ENV) SDL_AUDIODRIVER=dummy wine ./vexel_tests.exe
	$(MAKE) --no-print-directory windows-full-disk
	cmake -S . -B $(BUILD) $(CONFIGURE) -DVEXEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target vexel stage-run x11_helper
	mkdir -p $(WINDOWS)/window-logs
	$(WINE_ENV) VEXEL_WINDOW_LOGS=$(CURDIR)/$(WINDOWS)/window-logs tests/windows/window_under_wine.sh \
	  $(WINDOWS)/vexel-windows-x86_64.zip $(BUILD)/vexel $(BUILD)/run $(BUILD)/tests/x11_helper tests/replays/game_to_end.rpl
	cmake --build $(BUILD) -j $(JOBS) --target scores_stub
	cmake --build $(BUILD) -j $(JOBS) --target vexel-scores
	$(WINE_ENV) tests/windows/send_under_wine.sh $(WINDOWS)/vexel-windows-x86_64.zip $(BUILD)/tests/scores_stub \
	  tests/replays/game_to_end.rpl $(BUILD)/service/vexel-scores $(BUILD)/run/vexel.pic
	$(WINE_ENV) wineserver -w

# The tests of a full disk, on a small file system of their own, mounted for them where
# this machine lets it (as root) and unmounted after, whatever they find. Elsewhere they
# are skipped. A step of windows-test, which builds the tests first.
FULL_DISK = $(CURDIR)/$(WINDOWS)/full-disk
windows-full-disk:
	@mkdir -p $(FULL_DISK)
	@if [ "$$(id -u)" -eq 0 ] && mount -t tmpfs -o size=256k vexel-full $(FULL_DISK) 2>/dev/null; then \
	  cd $(WINDOWS_GAME)/tests && $(WINE_ENV) VEXEL_FULL_FOLDER=Z:$(FULL_DISK) wine ./vexel_tests.exe --gtest_filter="*FullDisk*"; \
	  code=$$?; $(WINE_ENV) wineserver -k; umount -l $(FULL_DISK); exit $$code; \
	else echo "no small disk can be mounted here (it takes root): the tests of a full disk are skipped"; fi

# Removes every build folder, but keeps the player's high scores and saved games in
# $(PLAY_BUILD)/run.
clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench build-web-tools build-web tests/web/node_modules $(WINDOWS)
	if [ -d $(PLAY_BUILD) ]; then \
	  find $(PLAY_BUILD) -mindepth 1 -maxdepth 1 ! -name run -exec rm -rf {} +; \
	  find $(PLAY_BUILD)/run -mindepth 1 ! -name vexel.his ! -name 'vexel[0-9].sav' -exec rm -rf {} + 2>/dev/null || true; \
	fi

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
deps-windows:
	@tools/install-deps.sh windows
