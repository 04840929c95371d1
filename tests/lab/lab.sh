#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A LAN in network namespaces: a manager with two interfaces, two subnets of simulated
# access points, default ports (161, 69, 255.255.255.255). Nothing here is linked to the
# host's network: every veth pair is created directly inside the lab's namespaces, and
# only the documentation and benchmark ranges are used. Everything made is removed on
# every exit path, and processes are stopped by PID.
#
#   lab.sh BIN_DIR SCENARIO     run one test scenario (exit 0 pass, 77 skipped, else failed)
#   lab.sh BIN_DIR interactive  start the LAN and the desktop program (make lab)
#
# Scenarios: discovery, interface, operations, strict-agents, refused-upgrade, snmpd, and the
# network faults fault-loss, fault-delay, fault-reorder, fault-duplicate, fault-linkdown.

set -u -o pipefail

BIN=${1:?usage: lab.sh BIN_DIR SCENARIO}
SCENARIO=${2:?usage: lab.sh BIN_DIR SCENARIO}
HERE=$(cd "$(dirname "$0")" && pwd)
LAB_SECONDS=${LAB_SECONDS:-120}

SKIP=77
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the lab needs root to create network namespaces (run it as root: sudo ctest -L lab)"
    exit $SKIP
fi
if ! command -v ip > /dev/null; then
    echo "SKIPPED: the lab needs ip from iproute2"
    exit $SKIP
fi

ID="orvlab$$"
MGR="$ID-mgr"
LANA="$ID-a"
LANB="$ID-b"
TMP=$(mktemp -d "/tmp/$ID.XXXXXX")
# orvanap-cli's journal stays in the test's folder, never in the real home.
export XDG_STATE_HOME="$TMP/state"
PIDS=()
NAMESPACES=()

cleanup() {
    local pid ns
    # Whatever still runs inside the lab's namespaces is the lab's too.
    for ns in "${NAMESPACES[@]}"; do
        PIDS+=($(ip netns pids "$ns" 2> /dev/null))
    done
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2> /dev/null
    done
    for pid in "${PIDS[@]}"; do
        # Bounded: a process that ignores SIGTERM gets SIGKILL after about 2 s.
        for _ in $(seq 1 20); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
    done
    for ns in "${NAMESPACES[@]}"; do
        ip netns delete "$ns" 2> /dev/null
    done
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

FAILURES=0
fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}
expect_contains() { # text, wanted, what
    case "$1" in
    *"$2"*) ;;
    *) fail "$3: expected \"$2\" in: $1" ;;
    esac
}
expect_missing() {
    case "$1" in
    *"$2"*) fail "$3: did not expect \"$2\" in: $1" ;;
    esac
}
expect_status() { # got, wanted, what
    [ "$1" -eq "$2" ] || fail "$3: exit status $1, expected $2"
}

in_ns() {
    local ns=$1
    shift
    ip netns exec "$ns" "$@"
}

make_namespace() {
    if ! ip netns add "$1" 2> "$TMP/netns.err"; then
        echo "SKIPPED: ip netns add failed: $(cat "$TMP/netns.err")"
        exit $SKIP
    fi
    NAMESPACES+=("$1")
    in_ns "$1" ip link set lo up
}

# A veth pair straight between two lab namespaces: neither end ever exists on the host.
link() { # ns1 name1 address1/len ns2 name2 address2/len
    ip link add "$2" netns "$1" type veth peer name "$5" netns "$4" || exit 1
    in_ns "$1" ip addr add "$3" dev "$2" || exit 1
    in_ns "$4" ip addr add "$6" dev "$5" || exit 1
    in_ns "$1" ip link set "$2" up || exit 1
    in_ns "$4" ip link set "$5" up || exit 1
}

# The LAN: the manager's lanA0 on 198.51.100.0/24 (with the default route) and lanB0 on
# 203.0.113.0/24; the access points live in a namespace per subnet.
lan_up() {
    make_namespace "$MGR"
    make_namespace "$LANA"
    make_namespace "$LANB"
    link "$MGR" lanA0 198.51.100.10/24 "$LANA" aps0 198.51.100.1/24
    link "$MGR" lanB0 203.0.113.10/24 "$LANB" aps0 203.0.113.1/24
    in_ns "$MGR" ip route add default via 198.51.100.1 dev lanA0 || exit 1
}

add_address() { # ns address/len
    in_ns "$1" ip addr add "$2" dev aps0 || exit 1
}

# Starts the simulator in a namespace; waits (at most 5 s) for it to say "ready".
start_sim() { # ns log args...
    local ns=$1 log=$2
    shift 2
    # Started by ip itself (not a shell function), so that $! is the process to stop.
    ip netns exec "$ns" timeout "$LAB_SECONDS" "$BIN/orvanap-sim" --lab --duration "$LAB_SECONDS" \
        --restart-ms 300 "$@" > "$log" 2>&1 &
    PIDS+=($!)
    local pid=$!
    for _ in $(seq 1 50); do
        grep -qs '^ready' "$log" && return 0
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    echo "the simulator in $ns did not start:"
    cat "$log"
    exit 1
}

# The command line in the manager's namespace, with the default ports and addresses.
cli() {
    in_ns "$MGR" timeout 60 env ORVANAP_FAST_TIMINGS=1 ORVANAP_PASSWORD="${PASSWORD:-vindle}" \
        "$BIN/orvanap-cli" "$@" 2> "$TMP/cli.err"
}
cli_err() { cat "$TMP/cli.err"; }
# JSON on one line without blanks, for plain text matching.
compact() { tr -d ' \n'; }

# Set an SSID and channel, back up, change the SSID, restore, and check it came back.
set_backup_restore() { # address ssid channel backup-file label-prefix
    local out
    cli set "$1" --ssid "$2" --channel "$3" > /dev/null
    expect_status $? 0 "${5}set"
    out=$(cli show "$1" --json | compact)
    expect_contains "$out" "\"ssid\":\"$2\"" "${5}set then show"
    cli backup "$1" "$4" > /dev/null
    expect_status $? 0 "${5}backup"
    cli set "$1" --ssid other > /dev/null
    cli restore "$1" "$4" --yes > /dev/null
    expect_status $? 0 "${5}restore"
    out=$(cli show "$1" --json | compact)
    expect_contains "$out" "\"ssid\":\"$2\"" "${5}restore then show"
}

standard_lan() {
    lan_up
    add_address "$LANA" 198.51.100.20/24
    add_address "$LANA" 198.51.100.21/24
    add_address "$LANB" 203.0.113.20/24
    start_sim "$LANA" "$TMP/sim-a.log" "$@" --ap 198.51.100.20,firmware=2.0,name=North \
        --ap 198.51.100.21,firmware=1.3
    start_sim "$LANB" "$TMP/sim-b.log" "$@" --ap 203.0.113.20,firmware=2.0,name=South
}

# --- scenarios ----------------------------------------------------------------------------

scenario_discovery() {
    standard_lan
    local out
    out=$(cli discover --polls 2 --json | compact)
    expect_status $? 0 "discover"
    # Linux sends 255.255.255.255 out of the default route's interface only: the search
    # reaches the second subnet only when it is sent out of every interface.
    expect_contains "$out" '"ip":"198.51.100.20"' "discover"
    expect_contains "$out" '"ip":"198.51.100.21"' "discover"
    expect_contains "$out" '"ip":"203.0.113.20"' "discover"
    expect_contains "$out" '"ip":"198.51.100.20","mask":"255.255.255.0","firmware":"2.0","interface":"lanA0"' \
        "discover: interface"
    expect_contains "$out" '"name":"South","mac":"00:90:D1:00:71:14","ip":"203.0.113.20","mask":"255.255.255.0","firmware":"2.0","interface":"lanB0"' \
        "discover: interface"
    out=$(cli discover --polls 1)
    expect_status $? 0 "discover table"
    expect_contains "$out" "Interface" "discover table"
    expect_contains "$out" "lanB0" "discover table"
    # A directed broadcast goes where the routes send it: one subnet.
    out=$(cli --discovery-address 203.0.113.255 discover --polls 1 --json | compact)
    expect_status $? 0 "directed broadcast"
    expect_contains "$out" '"ip":"203.0.113.20"' "directed broadcast"
    expect_missing "$out" '198.51.100' "directed broadcast"
}

scenario_interface() {
    standard_lan
    local out
    out=$(cli --interface lanB0 discover --polls 1 --json | compact)
    expect_status $? 0 "--interface lanB0"
    expect_contains "$out" '"ip":"203.0.113.20"' "--interface lanB0"
    expect_missing "$out" '198.51.100' "--interface lanB0"
    out=$(cli --interface lanA0 --interface lanB0 discover --polls 1 --json | compact)
    expect_status $? 0 "--interface twice"
    expect_contains "$out" '"ip":"198.51.100.21"' "--interface twice"
    expect_contains "$out" '"ip":"203.0.113.20"' "--interface twice"
    cli --interface nosuch0 discover --polls 1 > /dev/null
    expect_status $? 2 "--interface of no interface"
    expect_contains "$(cli_err)" "nosuch0" "--interface of no interface"
    cli --interface lo discover --polls 1 > /dev/null
    expect_status $? 2 "--interface lo"
    cli --interface lanA0 --discovery-address 203.0.113.255 discover --polls 1 > /dev/null
    expect_status $? 2 "--interface with another address"
}

scenario_operations() {
    standard_lan
    local out
    out=$(cli show 203.0.113.20 --json | compact)
    expect_status $? 0 "show (161)"
    expect_contains "$out" "South" "show"
    set_backup_restore 203.0.113.20 lablan 6 "$TMP/south.cfg" ""
    "$BIN/orvanap-sim" --make-image 2.1 20000 "$TMP/fw.rom" > /dev/null || exit 1
    cli upgrade 198.51.100.20 "$TMP/fw.rom" > /dev/null
    expect_status $? 0 "upgrade (69)"
}

scenario_strict_agents() {
    lan_up
    add_address "$LANB" 203.0.113.30/24
    add_address "$LANB" 203.0.113.31/24
    start_sim "$LANB" "$TMP/sim-b.log" --no-public --drop-bad-community \
        --ap 203.0.113.30,firmware=2.0 --ap 203.0.113.31,firmware=1.3,password=secret
    local out
    out=$(cli show 203.0.113.30 --json | compact)
    expect_status $? 0 "open without public"
    expect_contains "$out" '"ssid"' "open without public"
    out=$(PASSWORD=secret cli show 203.0.113.31 --json | compact)
    expect_status $? 0 "old firmware without public"
    PASSWORD=notthisone cli show 203.0.113.30 > /dev/null
    expect_status $? 4 "a dropped wrong password"
    expect_contains "$(cli_err)" "do not answer a wrong password" "a dropped wrong password"
}

scenario_refused_upgrade() {
    if ! command -v in.tftpd > /dev/null && [ ! -x /usr/sbin/in.tftpd ]; then
        echo "SKIPPED: in.tftpd (tftpd-hpa) is not installed"
        exit $SKIP
    fi
    local tftpd
    tftpd=$(command -v in.tftpd || echo /usr/sbin/in.tftpd)
    lan_up
    add_address "$LANA" 198.51.100.40/24
    # SNMP from the simulator; the firmware port belongs to a plain TFTP server.
    start_sim "$LANA" "$TMP/sim-a.log" --tftp-port 1069 --ap 198.51.100.40,firmware=2.0
    mkdir -p "$TMP/tftp"
    ip netns exec "$LANA" timeout "$LAB_SECONDS" "$tftpd" -L -u nobody -c -s "$TMP/tftp" \
        -a 198.51.100.40:69 > "$TMP/tftpd.log" 2>&1 &
    PIDS+=($!)
    sleep 0.3
    "$BIN/orvanap-sim" --make-image 2.1 20000 "$TMP/fw.rom" > /dev/null || exit 1
    local start=$SECONDS
    cli upgrade 198.51.100.40 "$TMP/fw.rom" > /dev/null
    expect_status $? 1 "refused upgrade"
    expect_contains "$(cli_err)" "refused the firmware transfer" "refused upgrade"
    expect_contains "$(cli_err)" "Unknown mode" "refused upgrade"
    [ $((SECONDS - start)) -lt 8 ] || fail "refused upgrade: took $((SECONDS - start)) s"

    # The simulator's own plain-TFTP mode refuses the same way.
    add_address "$LANB" 203.0.113.41/24
    start_sim "$LANB" "$TMP/sim-plain.log" --plain-tftp --ap 203.0.113.41,firmware=2.0
    start=$SECONDS
    cli upgrade 203.0.113.41 "$TMP/fw.rom" > /dev/null
    expect_status $? 1 "refused upgrade (simulator)"
    expect_contains "$(cli_err)" "Unknown mode" "refused upgrade (simulator)"
    [ $((SECONDS - start)) -lt 8 ] || fail "refused upgrade (simulator): took $((SECONDS - start)) s"
}

# net-snmp's agent serving the private MIB through a pass_persist script.
scenario_snmpd() {
    local snmpd
    snmpd=$(command -v snmpd || echo /usr/sbin/snmpd)
    if [ ! -x "$snmpd" ] || ! command -v python3 > /dev/null; then
        echo "SKIPPED: snmpd (package snmpd) and python3 are needed"
        exit $SKIP
    fi
    lan_up
    mkdir -p "$TMP/snmp"
    cat > "$TMP/snmpd.conf" << EOF
agentAddress udp:161
rocommunity public default
rwcommunity vindle default
pass_persist .1.3.6.1.4.1.32473 $(command -v python3) $HERE/../support/pass_persist_ap.py
EOF
    ip netns exec "$LANB" timeout "$LAB_SECONDS" env SNMP_PERSISTENT_DIR="$TMP/snmp" SNMPCONFPATH="$TMP/snmp" \
        MIBS= MIBDIRS="$TMP/snmp" "$snmpd" -f -C -c "$TMP/snmpd.conf" -Lf "$TMP/snmpd.log" \
        -p "$TMP/snmpd.pid" > /dev/null 2>&1 &
    PIDS+=($!)
    local pid=$! out
    for _ in $(seq 1 50); do
        out=$(cli show 203.0.113.1 --json | compact) && [ -n "$out" ] && break
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.2
    done
    expect_contains "$out" '"ssid":"netsnmp"' "snmpd: show"
    expect_contains "$out" '"name":"Agent-X"' "snmpd: show"
    out=$(cli discover --polls 1 --json | compact)
    expect_contains "$out" '"ip":"203.0.113.1","mask":"255.255.255.0","firmware":"2.0","interface":"lanB0"' \
        "snmpd: discover"
    set_backup_restore 203.0.113.1 agentlan 3 "$TMP/agent.cfg" "snmpd: "
    printf 'lab phrase\n' > "$TMP/phrase"
    chmod 600 "$TMP/phrase"
    cli wep 203.0.113.1 64 --passphrase-file "$TMP/phrase" > /dev/null
    expect_status $? 0 "snmpd: wep"
    cli mac 203.0.113.1 list > /dev/null
    expect_status $? 0 "snmpd: mac list"
    cli reset 203.0.113.1 > /dev/null
    expect_status $? 0 "snmpd: reset"
    cli defaults 203.0.113.1 --yes > /dev/null
    expect_status $? 0 "snmpd: defaults"
    out=$(cli show 203.0.113.1 --json | compact)
    expect_contains "$out" '"ssid":"netsnmp"' "snmpd: defaults then show"
    # snmpd drops a request with a community it does not know, as most agents do.
    PASSWORD=notthisone cli show 203.0.113.1 > /dev/null
    expect_status $? 4 "snmpd: a dropped wrong password"
    expect_contains "$(cli_err)" "do not answer a wrong password" "snmpd: a dropped wrong password"
    # Its firmware port is a plain TFTP server, which refuses our upgrade.
    local tftpd
    tftpd=$(command -v in.tftpd || echo /usr/sbin/in.tftpd)
    if [ -x "$tftpd" ]; then
        mkdir -p "$TMP/tftp"
        ip netns exec "$LANB" timeout "$LAB_SECONDS" "$tftpd" -L -u nobody -c -s "$TMP/tftp" \
            -a 203.0.113.1:69 > "$TMP/tftpd.log" 2>&1 &
        PIDS+=($!)
        sleep 0.3
        "$BIN/orvanap-sim" --make-image 2.1 20000 "$TMP/fw.rom" > /dev/null || exit 1
        cli upgrade 203.0.113.1 "$TMP/fw.rom" > /dev/null
        expect_status $? 1 "snmpd: upgrade refused by its TFTP server"
        expect_contains "$(cli_err)" "Unknown mode" "snmpd: upgrade refused by its TFTP server"
    fi
}

# --- network faults ------------------------------------------------------------------------
# The faults sit on the access points' side of the cable and hit what they send: lost,
# late, reordered or duplicated answers and acknowledgements. With netem in the kernel they
# are a qdisc on each access point namespace's aps0; without it the lab puts its own
# impaired cable (orvanap-lab-wire) in a namespace between the manager and the access
# points. faults.py then runs every command through them and reads back from a clean link.

WIRE="$ID-wire"
WIRE_PID=""

# Whether this kernel has netem: tried on a veth pair in a namespace of its own.
kernel_has_netem() {
    command -v tc > /dev/null || return 1
    local probe="$ID-probe" status=1
    make_namespace "$probe"
    in_ns "$probe" ip link add probe0 type veth peer name probe1 || return 1
    in_ns "$probe" tc qdisc add dev probe0 root netem delay 1ms 2> /dev/null && status=0
    ip netns delete "$probe"
    return $status
}

# The netem form of a fault; empty for the pulled cable, which is ip link set down.
netem_args() {
    case "$1" in
    loss) echo "loss 30%" ;;
    delay) echo "delay 200ms 150ms" ;;
    reorder) echo "delay 50ms reorder 25%" ;;
    duplicate) echo "duplicate 10%" ;;
    linkdown) echo "delay 40ms" ;;
    esac
}
wire_args() {
    case "$1" in
    loss) echo "--loss 30" ;;
    delay) echo "--delay 200 --jitter 150" ;;
    reorder) echo "--delay 50 --reorder 25" ;;
    # Duplicates trail their originals by up to 300 ms, so that a copy arrives while the
    # next request waits for its answer.
    duplicate) echo "--duplicate 10 --duplicate-lag 300" ;;
    # A steady 40 ms, so that the MAC import and the upgrade last long enough to be cut;
    # the wire itself cuts the upgrade at its 40th block.
    linkdown) echo "--delay 40 --down-for 5 --down-at-block 40" ;;
    esac
}

# Each subnet's cable through the wire namespace: manager - wire - access points.
wired_lan_up() {
    make_namespace "$MGR"
    make_namespace "$WIRE"
    make_namespace "$LANA"
    make_namespace "$LANB"
    # The wire's own stack stays silent: no addresses, no IPv6 of its own.
    in_ns "$WIRE" sh -c 'echo 1 > /proc/sys/net/ipv6/conf/all/disable_ipv6 &&
        echo 1 > /proc/sys/net/ipv6/conf/default/disable_ipv6' || exit 1
    local side
    for side in A B; do
        ip link add "lan${side}0" netns "$MGR" type veth peer name "m${side}" netns "$WIRE" || exit 1
        ip link add "a${side}" netns "$WIRE" type veth peer name aps0 \
            netns "$([ $side = A ] && echo "$LANA" || echo "$LANB")" || exit 1
        in_ns "$WIRE" ip link set "m${side}" up || exit 1
        in_ns "$WIRE" ip link set "a${side}" up || exit 1
    done
    in_ns "$MGR" ip addr add 198.51.100.10/24 dev lanA0 || exit 1
    in_ns "$MGR" ip addr add 203.0.113.10/24 dev lanB0 || exit 1
    in_ns "$LANA" ip addr add 198.51.100.1/24 dev aps0 || exit 1
    in_ns "$LANB" ip addr add 203.0.113.1/24 dev aps0 || exit 1
    local ns dev
    for ns in "$MGR:lanA0" "$MGR:lanB0" "$LANA:aps0" "$LANB:aps0"; do
        in_ns "${ns%%:*}" ip link set "${ns#*:}" up || exit 1
    done
    in_ns "$MGR" ip route add default via 198.51.100.1 dev lanA0 || exit 1
}

start_wire() { # fault
    # shellcheck disable=SC2046
    ip netns exec "$WIRE" timeout "$LAB_SECONDS" "$BIN/orvanap-lab-wire" --cable mA:aA \
        --cable mB:aB --seed "${LAB_SEED:-24}" --duration "$LAB_SECONDS" $(wire_args "$1") \
        > "$TMP/wire.log" 2>&1 &
    WIRE_PID=$!
    PIDS+=($WIRE_PID)
    for _ in $(seq 1 50); do
        grep -qs '^ready' "$TMP/wire.log" && return 0
        kill -0 "$WIRE_PID" 2> /dev/null || break
        sleep 0.1
    done
    echo "the lab's cable did not start:"
    cat "$TMP/wire.log"
    exit 1
}

# Stops the wire and prints its counts (the lab's cleanup would stop it too, unread).
stop_wire() {
    kill "$WIRE_PID" 2> /dev/null
    for _ in $(seq 1 30); do
        kill -0 "$WIRE_PID" 2> /dev/null || break
        sleep 0.1
    done
    wait "$WIRE_PID" 2> /dev/null
    cat "$TMP/wire.log"
}

fault_scenario() { # loss | delay | reorder | duplicate | linkdown
    local fault=$1 down start=$SECONDS
    # Every command runs with the program's real timings: the lab outlives them all.
    LAB_SECONDS=${LAB_FAULT_SECONDS:-290}
    if ! command -v python3 > /dev/null; then
        echo "SKIPPED: the fault scenarios need python3"
        exit $SKIP
    fi
    if kernel_has_netem; then
        echo "faults by netem"
        lan_up
        local ns
        for ns in "$LANA" "$LANB"; do
            # shellcheck disable=SC2046
            in_ns "$ns" tc qdisc add dev aps0 root netem $(netem_args "$fault") || exit 1
        done
        down="for ns in $LANA $LANB; do ip netns exec \$ns ip link set aps0 down; done; sleep 5;"
        down+=" for ns in $LANA $LANB; do ip netns exec \$ns ip link set aps0 up; done"
    else
        echo "faults by the lab's bridge: this kernel has no netem"
        wired_lan_up
        start_wire "$fault"
        # To the wire itself, not to the timeout that runs it.
        down="kill -USR1 $(sed -n 's/^ready \([0-9]*\)$/\1/p' "$TMP/wire.log")"
    fi
    add_address "$LANA" 198.51.100.20/24
    add_address "$LANB" 203.0.113.20/24
    start_sim "$LANA" "$TMP/sim-a.log" --ap 198.51.100.20,firmware=2.0,name=North
    start_sim "$LANB" "$TMP/sim-b.log" --ap 203.0.113.20,firmware=2.0,name=South
    # In the background and waited for, so that a signal to the lab stops it too.
    LAB_WIRE="$WIRE_PID" LAB_AP_A=198.51.100.20 LAB_AP_B=203.0.113.20 \
        python3 "$HERE/faults.py" "$BIN" "$TMP" "$MGR" "$LANA" "$LANB" "$fault" "$down" &
    PIDS+=($!)
    wait $! || FAILURES=$((FAILURES + 1))
    if [ -n "$WIRE_PID" ]; then
        local counts
        counts=$(stop_wire)
        echo "$counts"
        # Every firmware acknowledgement arrives, some twice, none late enough for the
        # sender's 2 s retry: a block sent twice could only answer a duplicate.
        if [ "$fault" = duplicate ]; then
            expect_contains "$counts" "of them sent again 0" "duplicate: no block sent twice"
            expect_missing "$counts" "acknowledgements duplicated 0" \
                "duplicate: the wire duplicated firmware acknowledgements"
        fi
        # The cable went down in the middle of the transfer, and the sender's timer, not an
        # acknowledgement, sent the block again.
        if [ "$fault" = linkdown ]; then
            expect_contains "$counts" "at firmware block 40" "linkdown: the upgrade was cut"
            expect_missing "$counts" "of them sent again 0" "linkdown: blocks sent again"
        fi
    fi
    echo "fault-$fault: $((SECONDS - start)) s"
}

scenario_fault_loss() { fault_scenario loss; }
scenario_fault_delay() { fault_scenario delay; }
scenario_fault_reorder() { fault_scenario reorder; }
scenario_fault_duplicate() { fault_scenario duplicate; }
scenario_fault_linkdown() { fault_scenario linkdown; }

# make lab: the LAN with the desktop program in the manager's namespace, or how to get there.
interactive() {
    standard_lan
    echo "The lab runs for $LAB_SECONDS s (LAB_SECONDS): 198.51.100.20 (2.0), 198.51.100.21 (1.3)"
    echo "and 203.0.113.20 (2.0), password \"vindle\", default ports; the manager's namespace"
    echo "is $MGR with lanA0 (default route) and lanB0."
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$BIN/orvanap" ]; then
        echo "\$ ip netns exec $MGR $BIN/orvanap"
        in_ns "$MGR" timeout "$LAB_SECONDS" "$BIN/orvanap"
    else
        echo "No display: the command line lists them. In another shell, until the time is up:"
        echo "  sudo ip netns exec $MGR $BIN/orvanap-cli discover"
        echo "  sudo ip netns exec $MGR $BIN/orvanap        (with a display)"
        echo "\$ orvanap-cli discover"
        cli discover
        cli_err
        echo "Press Ctrl+C to stop the lab now; it stops by itself after $LAB_SECONDS s."
        local end=$((SECONDS + LAB_SECONDS))
        while [ $SECONDS -lt $end ]; do
            sleep 1
        done
    fi
}

if [ "$SCENARIO" = interactive ]; then
    interactive
    exit 0
fi
if [ "$(type -t "scenario_${SCENARIO//-/_}")" != function ]; then
    echo "lab.sh: unknown scenario $SCENARIO"
    exit 2
fi
"scenario_${SCENARIO//-/_}"
if [ $FAILURES -ne 0 ]; then
    echo "$FAILURES check(s) failed in scenario $SCENARIO"
    exit 1
fi
echo "scenario $SCENARIO passed"
