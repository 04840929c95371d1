# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by test scripts: start_sim PROGRAM LOG [ARGS...] starts orvanap-sim on a random
# port pair (SNMP on an even port, firmware on the next), with a few tries in case a port is
# taken, and waits (at most 5 s a try) for its "ready" line. Sets sim_pid and sim_port; on
# failure returns 1 with both empty and the last try's output in LOG. The caller stops the
# simulator by sim_pid.
start_sim() {
    local program=$1 log=$2
    shift 2
    sim_pid=""
    sim_port=""
    local attempt candidate
    for attempt in 1 2 3 4 5; do
        candidate=$((20000 + (RANDOM % 20000) * 2))
        "$program" --snmp-port "$candidate" --tftp-port $((candidate + 1)) "$@" >"$log" 2>&1 &
        sim_pid=$!
        for _ in $(seq 1 50); do
            grep -q '^ready' "$log" && break
            kill -0 "$sim_pid" 2>/dev/null || break
            sleep 0.1
        done
        if grep -q '^ready' "$log"; then
            sim_port=$candidate
            return 0
        fi
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=""
    done
    return 1
}

# Stops the simulator start_sim started, if it still runs.
stop_sim() {
    if [[ -n ${sim_pid:-} ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    sim_pid=""
}
