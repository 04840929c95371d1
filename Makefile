# OrvanAP: the everyday commands. Everything builds into build/ with Ninja.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SIM_PORT ?= 161

.PHONY: all deps configure build test sim demo format clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANAP_SANITIZE=ON $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The simulator's default three access points on 127.0.0.2-4; Ctrl+C stops it.
sim: build
	$(BUILD)/bin/orvanap-sim --snmp-port $(SIM_PORT)

format:
	@find src tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
