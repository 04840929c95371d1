#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make demo: orvanap-sim's three access points on 127.0.0.2-4 in the desktop program, or,
# without a display, in the command line's list and one access point's settings.
#   tools/demo.sh BIN_DIR
# The simulator takes SNMP on SIM_PORT (16100, which needs no root) and firmware on the
# port after it, or, when those are taken, the next pair of a few 10 apart; the programs
# are given both, and discovery's broadcast goes to 127.255.255.255. The simulator is
# stopped by its PID when the demo ends, and the demo ends after DEMO_SECONDS (600)
# whatever happens.
set -euo pipefail

bin=${1:?usage: tools/demo.sh BIN_DIR}
port=${SIM_PORT:-16100}
seconds=${DEMO_SECONDS:-600}
if ! [[ $port =~ ^[0-9]+$ && $port -ge 1 && $port -le 65500 ]]; then
    echo "demo: SIM_PORT takes a port from 1 to 65500, not '$port'" >&2
    exit 2
fi
if ! [[ $seconds =~ ^[0-9]+$ && $seconds -ge 1 ]]; then
    echo "demo: DEMO_SECONDS takes a number of seconds, not '$seconds'" >&2
    exit 2
fi
for program in orvanap-sim orvanap-cli; do
    [[ -x $bin/$program ]] || {
        echo "demo: no $program in $bin" >&2
        exit 1
    }
done

log=$(mktemp "${TMPDIR:-/tmp}/orvanap-demo.XXXXXX")
pid=""
stop() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap stop EXIT
trap 'exit 130' INT TERM

first=$port
for candidate in $first $((first + 10)) $((first + 20)) $((first + 30)); do
    "$bin/orvanap-sim" --snmp-port "$candidate" --tftp-port $((candidate + 1)) \
        --broadcast 127.255.255.255 --duration "$seconds" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 50); do
        grep -q '^ready' "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q '^ready' "$log"; then
        port=$candidate
        break
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
done
if [[ -z $pid ]]; then
    echo "demo: the simulator did not start on port $first nor on the next few:" >&2
    cat "$log" >&2
    if [[ $first -lt 1024 && $(id -u) -ne 0 ]]; then
        echo "demo: ports below 1024 need root; SIM_PORT=16100 (the default) needs none" >&2
    fi
    exit 1
fi

echo "orvanap-sim (PID $pid) runs three access points on 127.0.0.2-4, SNMP port $port,"
echo "firmware port $((port + 1)); their password is \"vindle\"."
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $bin/orvanap ]]; then
    echo "The demo ends when the window closes, or after $seconds s."
    echo "\$ orvanap --port $port --tftp-port $((port + 1)) --discovery-address 127.255.255.255"
    status=0
    timeout "$seconds" "$bin/orvanap" --port "$port" --tftp-port $((port + 1)) \
        --discovery-address 127.255.255.255 || status=$?
    # The time is up: that is how the demo ends, not a failure.
    [[ $status -eq 124 ]] && status=0
    exit $status
fi

echo "No display: the command line lists them, and opens one."
cli=("$bin/orvanap-cli" --port "$port" --tftp-port $((port + 1))
    --discovery-address 127.255.255.255)
echo "\$ orvanap-cli --port $port --discovery-address 127.255.255.255 discover"
timeout 60 "${cli[@]}" discover
echo "\$ ORVANAP_PASSWORD=vindle orvanap-cli --port $port show 127.0.0.4"
ORVANAP_PASSWORD=vindle timeout 60 "${cli[@]}" show 127.0.0.4
