# The two everyday commands are `make run` and `make test`; both install what is missing first.
BUILD_DIR ?= build
PACKAGE_BUILD_DIR ?= build-package
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 4 ] && n=4; echo $$n)
ARGS ?=

.PHONY: all deps configure build run test test-hardened web run-web test-lossy package package-test soak ladder bench fuzz format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bocce $(ARGS)

TEST_ARGS = --output-on-failure -j $(JOBS) --timeout 300 -LE soak

test: build
	ctest --test-dir $(BUILD_DIR) $(TEST_ARGS)

# How the packages are configured: the distribution's hardening flags (see BOCCE_HARDENING in
# CMakeLists.txt), the engine and the game linked into each executable, no benchmarks; the tests
# as the caller says.
PACKAGE_CONFIGURE = cmake -S . -B $(PACKAGE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBOCCE_HARDENING=ON \
  -DBOCCE_SHARED_LIBS=OFF -DBOCCE_BENCH=OFF -DBOCCE_PACKAGE_DIR=$(CURDIR)/$(BUILD_DIR)/packages

# The same suite as `make test` (but the browser build's, which these flags do not touch), built as the packages are and in their folder: the stack protector
# and the fortified libc calls change how faults show (a stack slot read after its scope reads
# something else), so the shipped build is tested too. `make package` then reuses the objects.
test-hardened: deps
	@$(PACKAGE_CONFIGURE) -DBOCCE_TESTS=ON >/dev/null
	@cmake --build $(PACKAGE_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(PACKAGE_BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300 -LE 'soak|web'

# The browser build: the site in $(WEB_BUILD_DIR)/site (index.html, bocce.js, bocce.wasm, the data
# packages, the manifest, the service worker). Its libraries are built once from Debian's source
# packages into a cache outside the checkout (scripts/build-web-deps.sh); the assets are the
# desktop build's generated ones, so the desktop game is built first.
WEB_BUILD_DIR ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: build
	@bash scripts/install-deps.sh --web
	@prefix="$$(bash scripts/build-web-deps.sh)" && $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DBOCCE_WEB_DEPS_PREFIX="$$prefix" -DBOCCE_NATIVE_BUILD_DIR=$(CURDIR)/$(BUILD_DIR) \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# Serves the site on http://127.0.0.1:8080/; ARGS="--bind 0.0.0.0" for a phone on the same network.
run-web: web
	python3 tools/web/serve.py --site $(WEB_BUILD_DIR)/site $(ARGS)

# The Debian packages (build/packages/bocce_VERSION_ARCH.deb, bocce-data_VERSION_all.deb and
# bocce-matchmaker_VERSION_ARCH.deb), from the layout of `cmake --install`.
# They are built in a folder of their own with the distribution's hardening flags, without the
# tests and benchmarks, and land in $(BUILD_DIR)/packages all the same.
package: deps
	@$(PACKAGE_CONFIGURE) -DBOCCE_TESTS=OFF >/dev/null
	@cmake --build $(PACKAGE_BUILD_DIR) -j $(JOBS)
	rm -f $(BUILD_DIR)/packages/*.deb
	cd $(PACKAGE_BUILD_DIR) && cpack -G DEB

# Checks the packages with lintian, desktop-file-validate and appstreamcli, installs them on this
# machine, plays a match from /usr/games, runs the service as its unit would, removes and purges
# them and checks that every installed file is gone (root only).
package-test: package
	bash scripts/package-test.sh $(BUILD_DIR)/packages

# 200 autoplayed matches with memory checks; long, so not part of `make test`.
soak: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L soak

# Win rates of the computer's levels against each other and of a person-like player against each
# level (ARGS="--matches N --seed S --jobs J"); long, so not part of `make test`.
ladder: build
	./$(BUILD_DIR)/bocce_ladder $(ARGS)

# A LAN match on a link with delay, jitter and loss (network namespaces; root).
test-lossy: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L lossy

bench: build
	./$(BUILD_DIR)/bocce_bench $(ARGS)

# The match-making service under load, on loopback: 1000 clients listing, creating and joining
# (latency percentiles), then 100 relayed matches at once (relay CPU per match, bytes per throw).
# ARGS="--clients N --threads N --matches N --throws N".
matchmaker-load: build
	./$(BUILD_DIR)/bocce_matchmaker_load $(ARGS)

# Bounded attacks on a bocce-matchmaker process on loopback (slow, idle, header and chunked
# floods, many addresses, mute relay connections, a flood of creates), healthy probes' latencies
# beside each. ARGS="--attack NAME --conns N --seconds S --service PATH --store memory|redis".
matchmaker-attack: build
	./$(BUILD_DIR)/bocce_matchmaker_attack --service ./$(BUILD_DIR)/bocce-matchmaker $(ARGS)

# wrk -t8 -c1000 on the list in memory and in Redis, beside nginx serving the same body
# (scripts/install-deps.sh --load).
matchmaker-wrk: build
	bash tools/matchmaker_wrk.sh ./$(BUILD_DIR)/bocce-matchmaker

# libFuzzer targets, built with clang in their own folder. FUZZ_RUNS executions per target,
# starting from the seed corpus in fuzz/corpus/<target>/ when there is one. Leaks inside other
# libraries that are not ours to fix are listed, with reasons, in fuzz/lsan.supp.
FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 1000000
fuzz:
	@bash scripts/install-deps.sh --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBOCCE_FUZZ=ON -DBOCCE_SHARED_LIBS=OFF -DBOCCE_TESTS=OFF -DBOCCE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@set -e; for src in fuzz/*.cpp; do \
	  name=$$(basename $$src .cpp); corpus=$(FUZZ_DIR)/corpus-$$name; mkdir -p $$corpus; \
	  seeds=""; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
	  echo "== $$name: $(FUZZ_RUNS) runs"; start=$$(date +%s); \
	  LSAN_OPTIONS=suppressions=fuzz/lsan.supp ./$(FUZZ_DIR)/$$name -runs=$(FUZZ_RUNS) -print_final_stats=1 $$corpus $$seeds 2>&1 | grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Done" ; \
	  echo "== $$name: $$(( $$(date +%s) - start )) s"; \
	done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Fails, naming the files, when one is not formatted as .clang-format says (CI runs it).
format-check:
	@bash scripts/check-format.sh

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_BUILD_DIR)
