# SPDX-License-Identifier: GPL-3.0-or-later
# OrvanAP: the everyday commands. Everything builds into build/ with Ninja.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in make test and CI; WERROR=OFF turns that off for a local build.
WERROR ?= ON
# The simulator's SNMP port for make sim and make demo (firmware on the next): one that
# needs no root.
SIM_PORT ?= 16100

.PHONY: all deps test-deps configure build test sim demo demo-configure demo-build lab format \
	clean package dist translations collection

all: build

# tools/install-deps.sh installs by need: the build group for the Debug build, the test
# group (the build, the package build and the test-only tools) for make test.
deps:
	@tools/install-deps.sh build

test-deps:
	@tools/install-deps.sh test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANAP_SANITIZE=ON \
		-DORVANAP_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The package builds of the packaging label take one of ctest's slots, at a lower priority,
# beside the other tests (which mostly wait on the network): one slot more keeps as many
# of those running as there are cores.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 1)))
test: test-deps build
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# Brings translations/*.ts up to date with the desktop program's texts and the string
# table: new texts come in unfinished, texts gone from the sources go (docs/translations.md).
translations: configure
	@cmake --build $(BUILD) --target update_translations

# A LAN in network namespaces made with ip netns (needs root): a manager with two interfaces,
# two subnets of simulated access points on the default ports, and the desktop program in
# the manager's namespace (without a display, the command line's table and how to go on).
# Nothing is linked to the host's network; everything is removed when it ends, by Ctrl+C
# or by itself after LAB_SECONDS.
LAB_SECONDS ?= 600
lab: build
	@tools/install-deps.sh lab
	@LAB_SECONDS=$(LAB_SECONDS) tests/lab/lab.sh $(BUILD)/bin interactive

# make demo and make sim build the programs only, in a Release build of their own (no
# tests, no sanitizers): minutes, where make build takes a quarter of an hour and more.
# -O2 as the packages have it: GCC 12's -O3 warns of overlaps std::string cannot have
# (-Wrestrict). A newcomer's compiler warning is no reason to stop the demo: warnings stay
# warnings here.
DEMO_BUILD ?= build-demo
demo-configure:
	@tools/install-deps.sh demo
	@cmake -S . -B $(DEMO_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVANAP_BUILD_TESTS=OFF \
		-DORVANAP_SANITIZE=OFF -DORVANAP_WERROR=OFF $(CMAKE_FLAGS) >/dev/null

demo-build: demo-configure
	@cmake --build $(DEMO_BUILD) --target orvanap_programs -j $(JOBS)

# The simulator's default three access points on 127.0.0.2-4; Ctrl+C stops it.
sim: demo-configure
	@cmake --build $(DEMO_BUILD) --target orvanap-sim -j $(JOBS)
	$(DEMO_BUILD)/bin/orvanap-sim --snmp-port $(SIM_PORT) --tftp-port $$(($(SIM_PORT)+1))

# The simulator's three access points in the desktop program, or, without a display, in
# the command line (tools/demo.sh): on SIM_PORT, or the next free pair of a few after it;
# as root or not. The simulator is stopped by its PID when the demo ends, and the demo
# ends after DEMO_SECONDS whatever happens.
DEMO_SECONDS ?= 600
demo: demo-build
	@SIM_PORT=$(SIM_PORT) DEMO_SECONDS=$(DEMO_SECONDS) tools/demo.sh $(DEMO_BUILD)/bin

# The Debian packages (debian/): the source package and the binary packages orvanap,
# orvanap-cli, orvanap-sim, orvanap-data and their -dbgsym, built by dpkg-buildpackage from
# a clean copy of the working tree in PACKAGE_BUILD without the network; lintian checks
# them all, and an error or a warning fails the target. Installs the build dependencies
# only (make collection builds the Ansible collection, with Ansible).
PACKAGE_BUILD ?= build-package
package:
	@tools/install-deps.sh package
	@JOBS=$(JOBS) tools/build-packages.sh $(PACKAGE_BUILD)

# The source tarball of HEAD, orvanap-VERSION.tar.gz (git archive), in DIST_DIR: the
# packages build from it as it is.
DIST_DIR ?= build-dist
dist:
	@tools/install-deps.sh dist
	@tools/dist.sh $(DIST_DIR)

# The Ansible collection's tarball (orvan-orvanap-VERSION.tar.gz) in $(BUILD), built by
# ansible-galaxy from ansible/ansible_collections/orvan/orvanap, the same bytes from the same
# tree (tools/build-collection.py); install it with
# ansible-galaxy collection install $(BUILD)/orvan-orvanap-VERSION.tar.gz.
collection:
	@tools/install-deps.sh collection
	@tools/build-collection.py $(BUILD)

format:
	@find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(DEMO_BUILD)

# Fuzzing: every fuzz target for FUZZ_SECONDS under libFuzzer with ASan and UBSan, built
# with clang in its own folder. Inputs that reach new code are merged into
# fuzz/corpus/<target>/ (replayed by make test); crashes, hangs and leaks are saved in
# $(FUZZ_BUILD)/crashes/<target>/ and fail the run.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= backup_file mac_import tftp_engine check_image version_rules snmp_decode \
	manager_response snmp_receive text_output cli_input sim_request sim_firmware network_settings

# ThreadSanitizer: the core, the command line, the simulator and the tests that run access
# points in parallel (tests/fleet), built in their own folder and run there.
TSAN_BUILD ?= build-tsan
.PHONY: tsan
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANAP_TSAN=ON \
		-DORVANAP_SANITIZE=OFF -DORVANAP_BUILD_GUI=OFF -DORVANAP_TEST_FOLDERS=fleet \
		-DORVANAP_WERROR=$(WERROR) $(CMAKE_FLAGS)
	@cmake --build $(TSAN_BUILD) --target orvanap-cli orvanap-sim test_fleet -j $(JOBS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) --timeout 300 -R '^Fleet'

.PHONY: fuzz
fuzz:
	@tools/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANAP_SANITIZE=ON -DORVANAP_BUILD_FUZZERS=ON -DORVANAP_BUILD_GUI=OFF -DORVANAP_BUILD_TESTS=OFF \
		-DORVANAP_WERROR=$(WERROR)
	@cmake --build $(FUZZ_BUILD) --target orvanap_fuzzers -j $(JOBS)
	@fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Benchmarks against the usual tools (tftp-hpa, net-snmp, snmpd), on loopback only:
# installs the bench group, builds Release (-O2, no sanitizers) in its own folder,
# runs every benchmark pinned to CPU 0 and unpinned, and writes bench/RESULTS.md.
BENCH_BUILD ?= build-bench
.PHONY: bench
bench:
	@tools/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVANAP_SANITIZE=OFF \
		-DORVANAP_BUILD_TESTS=OFF -DORVANAP_BUILD_BENCH=ON -DORVANAP_WERROR=$(WERROR) $(CMAKE_FLAGS)
	@cmake --build $(BENCH_BUILD) --target bench_programs -j $(JOBS)
	@python3 bench/run_bench.py --bin $(BENCH_BUILD)/bin --out bench/RESULTS.md
