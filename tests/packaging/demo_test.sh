#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make demo's script (tools/demo.sh) with the programs of BIN_DIR, without a display: it
# lists the three simulated access points and opens one, as root and as a user who is not
# (nobody, through setpriv, when this runs as root); it takes the next port pair when its
# own is taken; a port only root may take, asked for by a user, fails with a word on why.
# Every simulator it starts is gone when it ends.
#   demo_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=../support/start_sim.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/start_sim.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-demo-test.XXXXXX")
# The script and the programs it needs (with their MIB) where any user reaches them,
# wherever the build lies; the demo's own temporary files too.
mkdir "$work/bin" "$work/tmp"
cp "$(realpath "$2")/tools/demo.sh" "$work/"
cp "$1/orvanap-cli" "$1/orvanap-sim" "$1/KV93L204.mib" "$work/bin/"
chmod 755 "$work" "$work/bin"
chmod 1777 "$work/tmp"
bin=$work/bin
demo=$work/demo.sh
sim_pid=""
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "demo test: $*" >&2
    exit 1
}

# run_demo LOG SIM_PORT [PREFIX...]: the demo without a display, bounded; its status.
run_demo() {
    local log=$1 port=$2
    shift 2
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" SIM_PORT="$port" DEMO_SECONDS=60 \
        ORVANAP_FAST_TIMINGS=1 "$@" timeout 120 "$demo" "$bin" >"$log" 2>&1 || status=$?
    echo "$status"
}

# expect_listed LOG: the three access points listed, AP-4 opened, its simulator gone.
expect_listed() {
    local log=$1 address pid
    for address in 127.0.0.2 127.0.0.3 127.0.0.4; do
        grep -q "$address" "$log" || fail "the demo did not list $address: $(cat "$log")"
    done
    grep -q 'orvan-4' "$log" || fail "the demo did not open AP-4: $(cat "$log")"
    pid=$(sed -n 's/^orvanap-sim (PID \([0-9]*\)).*/\1/p' "$log")
    [[ -n $pid ]] || fail "the demo did not name its simulator's PID: $(cat "$log")"
    if kill -0 "$pid" 2>/dev/null; then
        fail "the demo's simulator (PID $pid) still runs"
    fi
}

users=(current)
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    users+=(nobody)
fi
for user in "${users[@]}"; do
    prefix=()
    [[ $user == nobody ]] && prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    log=$work/demo-$user.log
    status=$(run_demo "$log" $((20000 + (RANDOM % 20000) * 2)) "${prefix[@]}")
    [[ $status -eq 0 ]] || fail "the demo as $user ended with status $status: $(cat "$log")"
    expect_listed "$log"
    echo "demo test: as $user, the demo lists the access points and opens one"
done

# Its port pair taken (by a simulator of this test's own): the next one.
start_sim "$bin/orvanap-sim" "$work/sim.log" --duration 60 ||
    fail "the test's own simulator did not start: $(cat "$work/sim.log")"
log=$work/demo-taken.log
status=$(run_demo "$log" "$sim_port")
[[ $status -eq 0 ]] || fail "the demo beside a taken port ended with status $status: $(cat "$log")"
grep -q "SNMP port $sim_port," "$log" && fail "the demo took the taken port $sim_port: $(cat "$log")"
grep -q "SNMP port $((sim_port + 10))," "$log" ||
    fail "the demo did not take the next port pair: $(cat "$log")"
expect_listed "$log"
stop_sim
echo "demo test: beside a taken port the demo takes the next pair"

# A port only root may take, asked for by a user who is not root.
prefix=()
if [[ $(id -u) -eq 0 ]]; then
    [[ ${#users[@]} -gt 1 ]] || exit 0
    prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
log=$work/demo-privileged.log
status=$(run_demo "$log" 161 "${prefix[@]}")
[[ $status -eq 1 ]] || fail "the demo on port 161 as a user ended with status $status: $(cat "$log")"
grep -q 'ports below 1024 need root' "$log" || fail "the demo did not say why: $(cat "$log")"
echo "demo test: a port below 1024 without root fails, saying why"
