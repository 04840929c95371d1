#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every OrvanAP benchmark against its usual alternative, on loopback only, and
writes bench/RESULTS.md.

Each pair runs twice: with every process of the pair pinned to CPU 0 (taskset -c 0)
and unpinned. Every server started here (orvanap-sim, in.tftpd, snmpd, the packet
clock) gets its own address on 127.0.0.x, a time limit of its own, and is stopped by
its PID when its benchmark ends. Nothing is sent outside 127.0.0.0/8.

    python3 bench/run_bench.py --bin build-bench/bin --out bench/RESULTS.md [--quick]
"""

import argparse
import json
import os
import platform
import random
import resource
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Addresses on loopback, one per role, away from the simulator's default 127.0.0.2-4.
SIM_ADDRESS = "127.0.0.20"
TFTPD_ADDRESS = "127.0.0.21"
SNMPD_ADDRESS = "127.0.0.22"
ECHO_ADDRESS = "127.0.0.23"
SILENT_ADDRESS = "127.0.0.250"  # nothing listens there: the silent access point
BROADCAST = "127.255.255.255"
COMMUNITY = "vindle"  # the simulator's test password, not a secret

IMAGE_LENGTH = 188418  # image bytes; the file adds a 2-byte checksum trailer
ROUND_TRIPS = 370  # the write request and 369 data blocks
SERVER_SECONDS = 600  # no server outlives this, whatever happens to the runner
TIME_LIMIT_SECONDS = 16 * 60  # later benchmarks are skipped (and said so) past this

# The three requests of one configuration read (firmware 1.4 and later).
CONFIG_REQUESTS = [
    ["sysDeviceInfo", "operIPAddress", "operIPMask", "operEthernetAddress", "operChannelID",
     "operGateway"],
    ["operESSID", "privacyWEPEnable", "AssociatedSTAsNum", "operRTSThreshold",
     "operAccessPointName", "operDHCP"],
    ["operSSIDBroadcasting"],
]

PLACEMENTS = [("pinned", ["taskset", "-c", "0"]), ("unpinned", [])]


def log(text):
    print(f"[bench {time.strftime('%H:%M:%S')}] {text}", flush=True)


class Servers:
    """Every server process started, stopped by its PID."""

    def __init__(self):
        self.processes = []

    def start(self, name, argv, ready=None, ready_timeout=10.0, stdout_path=None):
        out = open(stdout_path, "w") if stdout_path else subprocess.DEVNULL
        process = subprocess.Popen(argv, stdout=subprocess.PIPE if ready == "line" else out,
                                   stderr=subprocess.STDOUT if ready == "line" else out,
                                   stdin=subprocess.DEVNULL, text=True)
        process.bench_name = name
        self.processes.append(process)
        deadline = time.monotonic() + ready_timeout
        if ready == "line":
            # The simulator prints "ready" once every socket is bound.
            line = process.stdout.readline()
            if line.strip() != "ready":
                rest = line + (process.stdout.read() if process.poll() is not None else "")
                self.stop(process)
                raise RuntimeError(f"{name} did not start: {rest.strip()}")
        elif callable(ready):
            while not ready():
                if process.poll() is not None or time.monotonic() > deadline:
                    self.stop(process)
                    raise RuntimeError(f"{name} did not start")
                time.sleep(0.05)
        return process

    def stop(self, process):
        if process.poll() is None:
            os.kill(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait()
        if process.stdout:
            process.stdout.close()
        if process in self.processes:
            self.processes.remove(process)

    def stop_all(self):
        for process in list(self.processes):
            self.stop(process)


def port_free(address, port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.bind((address, port))
            return True
        except OSError:
            return False


def pick_ports(addresses, count=2):
    """A run of `count` consecutive UDP ports free on every address."""
    for _ in range(200):
        base = random.randrange(30000, 60000, 10)
        if all(port_free(a, base + i) for a in addresses for i in range(count)):
            return base
    raise RuntimeError("no free UDP ports on loopback")


def udp_bound(address, port):
    """Whether a UDP socket is bound to address:port, from /proc/net/udp (a test bind
    could take the port from under a server that is just starting)."""
    wanted = "%08X:%04X" % (int.from_bytes(socket.inet_aton(address), "little"), port)
    try:
        with open("/proc/net/udp") as table:
            return any(line.split()[1] == wanted for line in list(table)[1:])
    except OSError:
        return False


def port_bound(address, port):
    return lambda: udp_bound(address, port)


def run_json(argv, timeout=120, check=True):
    """Runs a benchmark program and returns its JSON lines."""
    result = subprocess.run(argv, capture_output=True, text=True, timeout=timeout,
                            stdin=subprocess.DEVNULL)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({result.returncode}): "
                           f"{result.stderr.strip()[-500:]}")
    records = []
    for line in result.stdout.splitlines():
        line = line.strip()
        if line.startswith("{"):
            records.append(json.loads(line))
    return records


def one(records, name):
    for record in records:
        if record.get("name") == name:
            return record
    raise RuntimeError(f"no result named {name}")


def median(values):
    return statistics.median(values) if values else float("nan")


def system_service_running(name):
    if not shutil.which("service"):
        return False
    result = subprocess.run(["service", name, "status"], capture_output=True, text=True)
    return result.returncode == 0


def stop_system_services():
    """The Debian packages may start their own daemons (snmpd on port 161, in.tftpd on 69):
    they play no part here, so they are stopped and kept from starting at boot."""
    notes = []
    for service in ("snmpd", "tftpd-hpa"):
        if system_service_running(service):
            subprocess.run(["service", service, "stop"], capture_output=True)
            if shutil.which("update-rc.d"):
                subprocess.run(["update-rc.d", service, "disable"], capture_output=True)
            notes.append(f"stopped the system service {service}")
    return notes


class Bench:
    def __init__(self, args):
        self.bin = Path(args.bin).resolve()
        self.quick = args.quick
        self.tmp = Path(tempfile.mkdtemp(prefix="orvanap-bench-"))
        self.servers = Servers()
        self.rows = []  # the table
        self.details = []  # notes under the table
        self.failures = []
        self.others = []  # what else ran as each benchmark started
        self.start = time.monotonic()

    def exe(self, name):
        return str(self.bin / name)

    def password_file(self):
        password = self.tmp / "password"
        if not password.exists():
            descriptor = os.open(password, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
            with os.fdopen(descriptor, "w") as out:
                out.write(COMMUNITY + "\n")
        return password

    # --- servers ---------------------------------------------------------------------

    def start_sim(self, prefix, extra, snmp_port=None, tftp_port=None, addresses=None):
        for _ in range(5):
            base = snmp_port or pick_ports(addresses or [SIM_ADDRESS])
            argv = prefix + [self.exe("orvanap-sim"), "--snmp-port", str(base),
                             "--tftp-port", str(tftp_port or base + 1),
                             "--duration", str(SERVER_SECONDS)] + extra
            try:
                return self.servers.start("orvanap-sim", argv, ready="line"), base
            except RuntimeError as error:
                if snmp_port:
                    raise
                log(f"{error}; another port")
        raise RuntimeError("the simulator did not start")

    def start_tftpd(self, prefix, port):
        root = self.tmp / "tftp-root"
        root.mkdir(exist_ok=True)
        # in.tftpd drops to "nobody", which must be able to create the uploaded file.
        shutil.chown(root, user="nobody")
        argv = prefix + ["timeout", str(SERVER_SECONDS), "in.tftpd", "--foreground",
                         "--ipv4", "--address", f"{TFTPD_ADDRESS}:{port}", "--create",
                         "--secure", str(root)]
        return self.servers.start("in.tftpd", argv, ready=port_bound(TFTPD_ADDRESS, port))

    def start_snmpd(self, prefix, port, oid, value):
        folder = self.tmp / "snmpd"
        folder.mkdir(exist_ok=True)
        if '"' in value or not value.isprintable():
            raise RuntimeError("the object's text cannot be written into snmpd.conf")
        conf = folder / "snmpd.conf"
        conf.write_text(
            "# Only loopback, only our community, and the one object the benchmark reads.\n"
            f"agentaddress udp:{SNMPD_ADDRESS}:{port}\n"
            f"rocommunity {COMMUNITY} 127.0.0.0/8\n"
            f'override {oid} octet_str "{value}"\n')
        env = dict(os.environ, SNMP_PERSISTENT_DIR=str(folder), MIBS="")
        argv = prefix + ["timeout", str(SERVER_SECONDS), "snmpd", "-f", "-C", "-c", str(conf),
                         "-I", "-smux", "-Lf", str(folder / "snmpd.log"), "-m", "",
                         "-p", str(folder / "snmpd.pid")]
        out = open(folder / "snmpd.out", "w")
        process = subprocess.Popen(argv, stdout=out, stderr=out, stdin=subprocess.DEVNULL,
                                   env=env)
        process.bench_name = "snmpd"
        self.servers.processes.append(process)
        deadline = time.monotonic() + 15
        while not udp_bound(SNMPD_ADDRESS, port):
            if process.poll() is not None or time.monotonic() > deadline:
                self.servers.stop(process)
                raise RuntimeError("snmpd did not start: " +
                                   (folder / "snmpd.log").read_text(errors="replace")[-300:])
            time.sleep(0.05)
        return process

    # --- 1. firmware transfer --------------------------------------------------------

    def firmware_transfer(self, placement, prefix):
        runs = 5 if self.quick else 20
        image = self.tmp / "firmware.bin"
        if not image.exists():
            subprocess.run([self.exe("orvanap-sim"), "--make-image", "2.1", str(IMAGE_LENGTH),
                            str(image)], check=True)
            (self.tmp / "image-only.bin").write_bytes(image.read_bytes()[:IMAGE_LENGTH])
        password = self.password_file()
        sim, base = self.start_sim(prefix, ["--ap", f"{SIM_ADDRESS},firmware=2.0,password="
                                            f"{COMMUNITY}", "--restart-ms", "0"])
        tftpd_port = pick_ports([TFTPD_ADDRESS], 1)
        tftpd = self.start_tftpd(prefix, tftpd_port)
        # The wire clock times every client alike; it runs beside the pair, never on CPU 0
        # when the pair is pinned there.
        clock_prefix = ["taskset", "-c", "1"] if prefix else []
        clock_out = self.tmp / f"packet-clock-{placement}.out"
        clock = self.servers.start(
            "packet clock", clock_prefix + [self.exe("bench_packet_clock"), "--ports",
                                            f"{base + 1},{tftpd_port}", "--seconds",
                                            str(SERVER_SECONDS)],
            ready=lambda: clock_out.exists() and "ready" in clock_out.read_text(),
            stdout_path=clock_out)
        engine_ports = set()
        try:
            engine, rtts, cli_ok, peer_ok = [], [], 0, 0
            # Each engine run first measures the floor (200 round trips), so that the floor
            # is taken all through the run, under the same conditions as the transfers.
            engine_cmd = prefix + [self.exe("bench_transfer"), "--host", SIM_ADDRESS, "--port",
                                   str(base + 1), "--image", str(image), "--ap-version", "2.0",
                                   "--rtt-pings", "200", "--rtt-address", ECHO_ADDRESS]
            # The command line's own upgrade, with its test timings: the 6 s wait after the
            # last block (outside the measured span) shrinks to 0.1 s; the transfer is the same.
            # After the first run the access point runs the image's version: --force sends
            # it again each time.
            cli_cmd = prefix + [self.exe("orvanap-cli"), "--port", str(base), "--tftp-port",
                                str(base + 1), "--password-file", str(password), "--json",
                                "upgrade", SIM_ADDRESS, str(image), "--force"]
            cli_env = dict(os.environ, ORVANAP_FAST_TIMINGS="1")
            tftp = prefix + ["tftp", "-4", "-m", "binary", TFTPD_ADDRESS, str(tftpd_port), "-c",
                             "put", str(self.tmp / "image-only.bin"), "image.bin"]
            # One warm-up of each, then the three take turns.
            for i in range(runs + 1):
                records = run_json(engine_cmd, timeout=120)
                record = one(records, "transfer")
                engine_ports.update(record["local_ports"])
                cli = subprocess.run(cli_cmd, capture_output=True, text=True, timeout=120,
                                     stdin=subprocess.DEVNULL, env=cli_env)
                peer = subprocess.run(tftp, capture_output=True, text=True, timeout=120,
                                      stdin=subprocess.DEVNULL)
                if i == 0:
                    continue
                engine.append(record["median"])
                rtts.append(one(records, "udp_rtt")["median"])
                cli_ok += cli.returncode == 0 and json.loads(cli.stdout).get("completed") is True
                uploaded = self.tmp / "tftp-root" / "image.bin"
                peer_ok += peer.returncode == 0 and uploaded.stat().st_size == IMAGE_LENGTH
            time.sleep(0.3)
        finally:
            self.servers.stop(clock)
            self.servers.stop(tftpd)
            self.servers.stop(sim)
        wire = [json.loads(line) for line in clock_out.read_text().splitlines()
                if line.startswith("{") and "packet_transfer" in line]
        # The first transfer of each client was the warm-up.
        wire_engine = [r for r in wire if r["server_port"] == base + 1
                       and r["client_port"] in engine_ports][1:]
        wire_cli = [r for r in wire if r["server_port"] == base + 1
                    and r["client_port"] not in engine_ports][1:]
        wire_peer = [r for r in wire if r["server_port"] == tftpd_port][1:]
        if peer_ok != runs or len(wire_peer) != runs or cli_ok != runs or len(wire_cli) != runs:
            self.failures.append(
                f"firmware transfer ({placement}): of {runs}, tftp put completed {peer_ok} "
                f"(timed on the wire {len(wire_peer)}), orvanap-cli upgrade completed {cli_ok} "
                f"(timed {len(wire_cli)})")
        our_ms = median(engine) / 1000
        cli_ms = median([r["us"] for r in wire_cli]) / 1000
        peer_ms = median([r["us"] for r in wire_peer]) / 1000
        rtt_us = median(rtts)
        floor_ms = ROUND_TRIPS * rtt_us / 1000
        ratio = our_ms / peer_ms
        goal = ratio <= 1.0 and our_ms <= 1.3 * floor_ms
        resent = sum(r["data_packets"] - (ROUND_TRIPS - 1) for r in wire_engine + wire_cli)
        self.rows.append({
            "benchmark": "1. Firmware transfer, 188418 bytes (write request to last ack)",
            "ours": f"{our_ms:.2f} ms (engine); `orvanap-cli upgrade` {cli_ms:.2f} ms",
            "peer": f"{peer_ms:.2f} ms (tftp put to in.tftpd)", "ratio": f"{ratio:.2f}",
            "runs": f"{len(engine)} + {len(wire_cli)} + {len(wire_peer)}",
            "placement": placement,
            "goal": f"ratio <= 1.0 and <= 1.3 x 370 RTT ({1.3 * floor_ms:.2f} ms): "
                    + ("met" if goal else "MISSED")})

        def wire_ms(records, key):
            return median([r[key] for r in records]) / 1000

        def p90(values):
            return sorted(values)[int(0.9 * (len(values) - 1) + 0.5)] / 1000 if values else 0

        self.details.append(
            f"1 ({placement}): UDP round trip (516-byte datagram, 4-byte answer) median "
            f"{rtt_us:.2f} us (median of the {len(rtts)} runs' medians, 200 round trips each), "
            f"so 370 round trips = {floor_ms:.2f} ms; engine / floor = "
            f"{our_ms / floor_ms:.2f}. On the wire: engine run {wire_ms(wire_engine, 'us'):.2f} "
            f"ms (its own figure {our_ms:.2f} ms), `orvanap-cli upgrade` {cli_ms:.2f} ms "
            f"(ratio to the peer {cli_ms / peer_ms:.2f}), tftp {peer_ms:.2f} ms. Where the time "
            f"goes (sum over the transfer): receiver side, block in to ack out: ours "
            f"{wire_ms(wire_engine, 'server_us'):.2f} ms, in.tftpd "
            f"{wire_ms(wire_peer, 'server_us'):.2f} ms; sender side, ack in to next block "
            f"out: our engine {wire_ms(wire_engine, 'client_us'):.2f} ms, the CLI "
            f"{wire_ms(wire_cli, 'client_us'):.2f} ms, tftp {wire_ms(wire_peer, 'client_us'):.2f}"
            f" ms. p90: engine {p90(engine):.2f} ms, CLI {p90([r['us'] for r in wire_cli]):.2f} "
            f"ms, tftp {p90([r['us'] for r in wire_peer]):.2f} ms. Blocks sent again: {resent}.")

    # --- 2. request overhead ---------------------------------------------------------

    def request_overhead(self, placement, prefix, sim_port):
        iterations = 500 if self.quick else 2000
        chunks = 4
        common = ["--host", SIM_ADDRESS, "--port", str(sim_port), "--community", COMMUNITY,
                  "--iterations", str(iterations // chunks), "--samples"]
        ours, peer = [], []
        # Alternate in four chunks, so that a change in load falls on both alike.
        for _ in range(chunks):
            ours += one(run_json(prefix + [self.exe("bench_snmp"), "manager"] + common),
                        "config_read_manager")["samples"]
            peer += one(run_json(prefix + [self.exe("bench_snmp"), "netsnmp"] + common),
                        "config_read_netsnmp")["samples"]
        ratio = median(ours) / median(peer)
        self.rows.append({
            "benchmark": "2. Request overhead: GetConfigurationValues (three gets)",
            "ours": f"{median(ours):.1f} us", "peer": f"{median(peer):.1f} us "
                                                      "(net-snmp snmp_synch_response x3)",
            "ratio": f"{ratio:.2f}", "runs": f"{len(ours)} + {len(peer)}",
            "placement": placement,
            "goal": "ratio <= 1.0: " + ("met" if ratio <= 1.0 else "MISSED")})
        self.details.append(
            f"2 ({placement}): p90 ours {statistics.quantiles(ours, n=10)[-1]:.1f} us, peer "
            f"{statistics.quantiles(peer, n=10)[-1]:.1f} us.")

    # --- 3. agent throughput ---------------------------------------------------------

    def agent_throughput(self, placement, prefix, sim_port, oids):
        seconds = 2 if self.quick else 5
        oid = oids["sysDescr"]
        value = bytes.fromhex(oids["_value_hex"]).decode("latin-1")
        snmpd_port = pick_ports([SNMPD_ADDRESS], 1)
        snmpd = self.start_snmpd(prefix, snmpd_port, oid, value)
        results = {"sim": [], "snmpd": []}
        try:
            # Two turns of `seconds` each, taking turns: 10 s for each agent in all.
            for _ in range(2):
                for label, address, port in (("sim", SIM_ADDRESS, sim_port),
                                             ("snmpd", SNMPD_ADDRESS, snmpd_port)):
                    results[label].append(one(run_json(
                        prefix + [self.exe("bench_snmp"), "throughput", "--host", address,
                                  "--port", str(port), "--community", COMMUNITY, "--oid", oid,
                                  "--seconds", str(seconds), "--label", label],
                        timeout=seconds + 60), f"gets_{label}"))
        finally:
            self.servers.stop(snmpd)

        def rate(records):
            return sum(r["gets"] for r in records) / sum(r["seconds"] for r in records)

        ours, peer = rate(results["sim"]), rate(results["snmpd"])
        sizes = {r["value_bytes"] for r in results["sim"] + results["snmpd"]}
        failures = sum(r["failures"] for r in results["sim"] + results["snmpd"])
        # Higher is better here: the ratio is ours over the peer's, goal at least 1.0.
        self.rows.append({
            "benchmark": f"3. Agent throughput: gets/s of one synchronous client "
                         f"({'/'.join(str(s) for s in sorted(sizes))}-byte object)",
            "ours": f"{ours:,.0f} gets/s (orvanap-sim)", "peer": f"{peer:,.0f} gets/s (snmpd)",
            "ratio": f"{ours / peer:.2f}",
            "runs": f"2 x {seconds} s + 2 x {seconds} s", "placement": placement,
            "goal": "simulator >= snmpd (ratio >= 1.0): " + ("met" if ours >= peer else "MISSED")})
        self.details.append(
            f"3 ({placement}): median time per get: sim "
            f"{median([r['median'] for r in results['sim']]):.1f} us, snmpd "
            f"{median([r['median'] for r in results['snmpd']]):.1f} us; mean sim "
            f"{median([r['mean'] for r in results['sim']]):.1f} us, snmpd "
            f"{median([r['mean'] for r in results['snmpd']]):.1f} us; gets lost "
            f"(1 s time-out): {failures}.")

    # --- 6. start-up -----------------------------------------------------------------

    def startup(self, placement, prefix, sim_port, oids):
        runs = 5 if self.quick else 20
        password = self.password_file()
        keep = self.tmp / f"startup-{placement}"
        keep.mkdir(exist_ok=True)
        argv = prefix + [self.exe("bench_exec"), "--runs", str(runs), "--warmup", "2",
                         "--keep", str(keep),
                         "--job", "ours", "--", self.exe("orvanap-cli"), "--port", str(sim_port),
                         "--password-file", str(password), "--json", "show", SIM_ADDRESS,
                         "--job", "floor", "--", "true",
                         "--job", "peer", "--"]
        for i, request in enumerate(CONFIG_REQUESTS):
            if i:
                argv.append("--then")
            argv += ["snmpget", "-v1", "-c", COMMUNITY, f"{SIM_ADDRESS}:{sim_port}"]
            argv += [oids[name] for name in request]
        records = run_json(argv, timeout=300)
        ours, peer = one(records, "ours"), one(records, "peer")
        shown = json.loads((keep / "ours.0.out").read_text())
        values = sum(len((keep / f"peer.{i}.out").read_text().splitlines()) for i in range(3))
        if shown.get("address") != SIM_ADDRESS or values != 13:
            self.failures.append(f"start-up ({placement}): unexpected output "
                                 f"({values} values from snmpget)")
        ratio = ours["median"] / peer["median"]
        self.rows.append({
            "benchmark": "6. Start-up: `orvanap-cli --json show` vs three `snmpget` processes",
            "ours": f"{ours['median'] / 1000:.2f} ms", "peer": f"{peer['median'] / 1000:.2f} ms",
            "ratio": f"{ratio:.2f}", "runs": f"{ours['count']} + {peer['count']}",
            "placement": placement, "goal": "(no goal set)"})
        self.details.append(
            f"6 ({placement}): p90 ours {ours['p90'] / 1000:.2f} ms, peer "
            f"{peer['p90'] / 1000:.2f} ms; failures ours {ours['failures']}, peer "
            f"{peer['failures']}.")
        floor = one(records, "floor")
        our_kib, peer_kib = ours["peak_rss_kib_median"], peer["peak_rss_kib_median"]
        self.rows.append({
            "benchmark": "7. Peak memory: `orvanap-cli --json show` vs `snmpget` (largest of "
                         "the three)",
            "ours": f"{our_kib / 1024:.1f} MiB", "peer": f"{peer_kib / 1024:.1f} MiB",
            "ratio": f"{our_kib / peer_kib:.2f}", "runs": f"{ours['count']} + {peer['count']}",
            "placement": placement, "goal": "(no goal set)"})
        self.details.append(
            f"7 ({placement}): peak resident set (ru_maxrss of the child, median of the runs; "
            f"largest run: ours {ours['peak_rss_kib_max'] / 1024:.1f} MiB, peer "
            f"{peer['peak_rss_kib_max'] / 1024:.1f} MiB); `true` run the same way reports "
            f"{floor['peak_rss_kib_median'] / 1024:.1f} MiB, the part of every figure that is "
            f"the forked runner's own before exec.")

    # --- 4. discovery scale ----------------------------------------------------------

    def discovery(self, placement, prefix):
        polls = 3 if self.quick else 5
        for count in (128, 250):
            addresses = [f"127.0.{(i + 2) // 256}.{(i + 2) % 256}" for i in range(count)]
            sim, port = self.start_sim(prefix, ["--count", str(count)],
                                       addresses=[addresses[0], addresses[-1]])
            try:
                records = [one(run_json(prefix + [self.exe("bench_discovery"), "--port",
                                                  str(port), "--expected", str(count)],
                                        timeout=60, check=False), "discovery")
                           for _ in range(polls)]
                keep = self.tmp / f"discover-{placement}-{count}"
                keep.mkdir(exist_ok=True)
                cli = one(run_json(prefix + [
                    self.exe("bench_exec"), "--runs", "2", "--keep", str(keep), "--job", "cli",
                    "--", self.exe("orvanap-cli"), "--port", str(port), "--discovery-address",
                    BROADCAST, "--json", "discover", "--polls", "1"], timeout=60), "cli")
                listed = len(json.loads((keep / "cli.0.out").read_text()))
            finally:
                self.servers.stop(sim)
            found = [r["found"] for r in records]
            kept = min(count, 128)
            ok = all(r["ok"] and r["messages"] == 0 and r["found"] == kept
                     and r["filled"] == kept for r in records) and listed == kept
            lost = sum(r["udp_rcvbuf_errors"] for r in records)
            self.rows.append({
                "benchmark": f"4. Discovery scale: {count} access points, one poll",
                "ours": f"{median(found):.0f} of {count} kept; last answer at "
                        f"{median([r['last_answer_ms'] for r in records]):.1f} ms; poll "
                        f"{median([r['poll_ms'] for r in records]):.0f} ms",
                "peer": "(none: no usual tool discovers these)", "ratio": "-",
                "runs": f"{len(records)} polls + {cli['count']} CLI runs", "placement": placement,
                "goal": (f"{kept} kept, no error: " if count > 128 else "128 of 128 in one poll: ")
                        + ("met" if ok else "MISSED")})
            self.details.append(
                f"4 ({placement}, {count}): found per poll {found}; `orvanap-cli discover "
                f"--polls 1` listed {listed} (median {cli['median'] / 1000:.0f} ms as a whole "
                f"process); UDP receive-buffer drops on the machine during the polls: {lost}; "
                f"messages shown: {sum(r['messages'] for r in records)}.")

    # --- 5. responsiveness ------------------------------------------------------------

    def responsiveness(self, placement, prefix):
        if not (self.bin / "bench_gui_ticks").exists():
            self.rows.append({"benchmark": "5. Responsiveness of the desktop program",
                              "ours": "not built (no GUI library)", "peer": "-", "ratio": "-",
                              "runs": "0", "placement": placement, "goal": "not measured"})
            return
        sim, port = self.start_sim(prefix, [], addresses=["127.0.0.2", "127.0.0.4"])
        try:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            result = subprocess.run(prefix + [self.exe("bench_gui_ticks"), "--port", str(port),
                                              "--silent-address", SILENT_ADDRESS,
                                              "--idle-ms", "10000"],
                                    capture_output=True, text=True, timeout=120, env=env,
                                    stdin=subprocess.DEVNULL)
            records = [json.loads(line) for line in result.stdout.splitlines()
                       if line.startswith("{")]
        finally:
            self.servers.stop(sim)
        if result.returncode != 0:
            self.failures.append(f"responsiveness ({placement}): {result.stderr[-300:]}")
        idle = one(records, "gui_idle")
        for record, what in ((one(records, "gui_discovery_cycle"), "a discovery cycle"),
                             (one(records, "gui_silent_open"),
                              "opening a silent access point")):
            self.rows.append({
                "benchmark": f"5. Responsiveness: longest gap of a 10 ms timer during {what}",
                "ours": f"{record['max']:.1f} ms (median gap {record['median']:.1f} ms)",
                "peer": f"(none; the same timer with nothing to do: longest gap "
                        f"{idle['max']:.1f} ms)", "ratio": "-",
                "runs": f"1 ({record['count']} gaps in {record['elapsed_ms'] / 1000:.1f} s)",
                "placement": placement,
                "goal": "no gap above 50 ms: " + ("met" if record["max"] <= 50 else "MISSED")})
            extra = (f"{record['rows']} rows listed" if "rows" in record else
                     f"{record['requests']} requests, outcome {record['last_error']}; the "
                     f"request loop called the keep-alive {record['keepalive_calls']} times, "
                     f"longest interval between calls {record['keepalive_longest_between_ms']}"
                     f" ms, longest call {record['keepalive_longest_call_ms']} ms")
            self.details.append(
                f"5 ({placement}, {what}): gaps over 50 ms (end, length in ms): "
                f"{record['long_gaps_end_and_length_ms']}; p90 gap {record['p90']:.1f} ms; "
                f"{extra}; CPU time stolen by the hypervisor meanwhile (both CPUs): "
                f"{record['steal_ms']:.0f} ms.")
        self.details.append(
            f"5 ({placement}, control: the same timer for {idle['elapsed_ms'] / 1000:.1f} s "
            f"with nothing to do): longest gap {idle['max']:.1f} ms, gaps over 50 ms: "
            f"{idle['long_gaps_end_and_length_ms']}; stolen CPU time {idle['steal_ms']:.0f} ms.")

    # --- 8. desktop memory -----------------------------------------------------------

    def desktop_memory(self, placement, prefix):
        if not (self.bin / "bench_gui_ticks").exists():
            return
        count = 128
        addresses = [f"127.0.{(i + 2) // 256}.{(i + 2) % 256}" for i in range(count)]
        sim, port = self.start_sim(prefix, ["--count", str(count)],
                                   addresses=[addresses[0], addresses[-1]])
        try:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            result = subprocess.run(prefix + [self.exe("bench_gui_ticks"), "--port", str(port),
                                              "--memory-rows", str(count), "--idle-ms", "5000"],
                                    capture_output=True, text=True, timeout=180, env=env,
                                    stdin=subprocess.DEVNULL)
            records = [json.loads(line) for line in result.stdout.splitlines()
                       if line.startswith("{")]
        finally:
            self.servers.stop(sim)
        record = one(records, "gui_memory")
        if result.returncode != 0:
            self.failures.append(f"desktop memory ({placement}): {record['rows']} rows of "
                                 f"{count}; {result.stderr[-300:]}")
        self.rows.append({
            "benchmark": f"8. Memory of the desktop program idle with {count} rows (offscreen)",
            "ours": f"peak {record['vm_hwm_kib'] / 1024:.1f} MiB, now "
                    f"{record['vm_rss_kib'] / 1024:.1f} MiB",
            "peer": "(none)", "ratio": "-", "runs": "1", "placement": placement,
            "goal": "(no goal set)"})
        self.details.append(
            f"8 ({placement}): {record['rows']} rows after {record['cycles']} discovery "
            f"cycle(s), then 5 s idle; VmHWM {record['vm_hwm_kib']} KiB, VmRSS "
            f"{record['vm_rss_kib']} KiB (/proc/self/status).")

    # --- 9. fleet backup -------------------------------------------------------------

    def timed_process(self, argv, timeout, env=None, fd_samples=False):
        """One whole process through bench_exec (fork to exit, from a runner whose own memory
        does not count): its wall time (s), peak resident set (KiB, ru_maxrss), its output,
        whether it ended in time, and if asked the most file descriptors it held at once
        (sampled every 10 ms from /proc)."""
        keep = Path(tempfile.mkdtemp(dir=self.tmp))
        # The command's errors go to a file: a full pipe nobody reads while the descriptors
        # are sampled would stop it.
        with open(keep / "errors", "w") as errors:
            runner = subprocess.Popen([self.exe("bench_exec"), "--runs", "1", "--timeout-ms",
                                       str(int(timeout * 1000)), "--keep", str(keep),
                                       "--any-exit", "--job", "run", "--"] + argv,
                                      stdout=subprocess.PIPE, stderr=errors,
                                      stdin=subprocess.DEVNULL, text=True, env=env)
        most_fds = 0
        if fd_samples:
            # The runner's one child is the command (a prefix such as taskset execs it).
            for _ in range(int(timeout * 100)):
                if runner.poll() is not None:
                    break
                try:
                    children = Path(f"/proc/{runner.pid}/task/{runner.pid}/children") \
                        .read_text().split()
                    if children:
                        most_fds = max(most_fds, len(os.listdir(f"/proc/{children[0]}/fd")))
                except OSError:
                    pass
                time.sleep(0.01)
        try:
            # bench_exec kills the command at its time-out; this is only a second guard.
            out, _ = runner.communicate(timeout=timeout + 30)
        except subprocess.TimeoutExpired:
            runner.kill()
            runner.wait()
            raise
        err = (keep / "errors").read_text(errors="replace")
        record = one([json.loads(line) for line in out.splitlines() if line.startswith("{")],
                     "run")
        output = keep / "run.0.out"
        ended = record["count"] == 1
        return {"seconds": record["median"] / 1e6 if ended else float("nan"),
                "rss_kib": record["peak_rss_kib_median"], "ended": ended,
                "out": output.read_text(errors="replace") if output.exists() else "",
                "err": err, "fds": most_fds}

    def fleet_backup(self, placement, prefix):
        count = 128
        answering = [f"127.0.{(i + 2) // 256}.{(i + 2) % 256}" for i in range(count)]
        # Beyond the simulator's addresses and sorted after them, so that the silent ones
        # are the last the workers take: the time-out cannot hide behind the backups.
        silent = [f"127.0.0.{240 + i}" for i in range(8)]
        inventory = self.tmp / "fleet-inventory.txt"
        inventory.write_text("\n".join(answering + silent) + "\n")
        password = self.password_file()
        sim, port = self.start_sim(prefix, ["--count", str(count)],
                                   addresses=[answering[0], answering[-1]] + silent)
        cli = prefix + [self.exe("orvanap-cli"), "--port", str(port), "--password-file",
                        str(password), "--json"]
        # The short test timings first (their first round is the warm-up of both), then the
        # real ones, whose silent access point alone takes about 20 s a run.
        plans = [("ORVANAP_FAST_TIMINGS=1", {"ORVANAP_FAST_TIMINGS": "1"},
                  1 if self.quick else 5, 1),
                 ("real timings", {}, 1 if self.quick else 2, 0)]
        try:
            for timings, env_extra, runs, warmups in plans:
                env = {k: v for k, v in os.environ.items() if k != "ORVANAP_FAST_TIMINGS"}
                env.update(env_extra)
                measured = self.fleet_backup_runs(placement, cli, env, inventory, count,
                                                  answering[0], silent, runs, warmups)
                self.fleet_backup_report(placement, timings, count, silent, *measured)
        finally:
            self.servers.stop(sim)

    def fleet_backup_runs(self, placement, cli, env, inventory, count, address, silent, runs,
                          warmups):
        """The fleet run, one access point's backup and one silent access point's, taking
        turns; the first `warmups` rounds are not counted."""
        fleet, single, timeout_runs = [], [], []
        one_file = self.tmp / f"one-{placement}.cfg"
        silent_file = self.tmp / f"silent-{placement}.cfg"
        for i in range(warmups + runs):
            folder = self.tmp / f"fleet-backup-{placement}-{len(os.listdir(self.tmp))}"
            folder.mkdir()
            one_file.unlink(missing_ok=True)
            fleet_run = self.timed_process(cli + ["backup", "--inventory", str(inventory),
                                                  str(folder)], timeout=300, env=env)
            one_run = self.timed_process(cli + ["backup", address, str(one_file)],
                                         timeout=120, env=env)
            silent_run = self.timed_process(cli + ["backup", silent[0], str(silent_file)],
                                            timeout=120, env=env)
            one_run["written"] = one_file.exists()
            silent_run["written"] = silent_file.exists()
            files = len(list(folder.iterdir()))
            shutil.rmtree(folder, ignore_errors=True)
            if i < warmups:
                continue
            rows = json.loads(fleet_run["out"]) if fleet_run["out"].startswith("[") else []
            fleet_run["done"] = sum(1 for r in rows if r.get("status") == 0)
            fleet_run["failed"] = sorted(str(r.get("address")) for r in rows
                                         if r.get("status") != 0)
            fleet_run["files"] = files
            fleet.append(fleet_run)
            single.append(one_run)
            timeout_runs.append(silent_run)
        return fleet, single, timeout_runs

    def fleet_backup_report(self, placement, timings, count, silent, fleet, single,
                            timeout_runs):
        ok = all(r["ended"] and r["done"] == count and r["files"] == count
                 and r["failed"] == silent for r in fleet) and \
            all(r["ended"] and r["written"] for r in single) and \
            all(r["ended"] and not r["written"] for r in timeout_runs)
        if not ok:
            self.failures.append(
                f"fleet backup ({placement}, {timings}): backed up per run "
                f"{[r['done'] for r in fleet]} of {count}, files "
                f"{[r['files'] for r in fleet]}, failed {[len(r['failed']) for r in fleet]} "
                f"(expected the 8 silent); single backup written "
                f"{[r['written'] for r in single]}; {fleet[-1]['err'][-300:]}")
        fleet_s = median([r["seconds"] for r in fleet])
        one_s = median([r["seconds"] for r in single])
        silent_s = median([r["seconds"] for r in timeout_runs])
        ratio = fleet_s / (one_s + silent_s)
        self.rows.append({
            "benchmark": f"9. `backup --inventory` of {count} access points plus 8 silent "
                         f"(default --jobs 16; {timings})",
            "ours": f"{fleet_s:.2f} s",
            "peer": f"{one_s + silent_s:.2f} s (one backup {one_s * 1000:.0f} ms + one "
                    f"silent access point {silent_s:.2f} s)",
            "ratio": f"{ratio:.2f}", "runs": f"{len(fleet)} + {len(single)} + "
                                             f"{len(timeout_runs)}",
            "placement": placement,
            "goal": "ratio <= 1.5: " + ("met" if ratio <= 1.5 and ok else "MISSED")})
        self.details.append(
            f"9 ({placement}, {timings}): wall time per run: fleet "
            f"{[round(r['seconds'], 2) for r in fleet]} s, one backup "
            f"{[round(r['seconds'] * 1000) for r in single]} ms, one silent access point "
            f"{[round(r['seconds'], 2) for r in timeout_runs]} s; the fleet took "
            f"{(fleet_s - silent_s) * 1000:.0f} ms beyond one silent access point for its "
            f"{count} backups (each with its MAC probe); backed up {fleet[-1]['done']} of "
            f"{count}, failed: {', '.join(fleet[-1]['failed'])}; peak resident set of the "
            f"fleet run {median([r['rss_kib'] for r in fleet]) / 1024:.1f} MiB, of one backup "
            f"{median([r['rss_kib'] for r in single]) / 1024:.1f} MiB.")

    # --- 10. 1,000-access-point inventory -------------------------------------------

    def fleet_inventory(self, placement, prefix):
        runs = 1 if self.quick else 3
        simulators, each = 8, 125
        groups = [[f"127.0.{10 + s}.{2 + i}" for i in range(each)] for s in range(simulators)]
        addresses = [a for group in groups for a in group]
        inventory = self.tmp / "inventory-1000.txt"
        inventory.write_text("\n".join(addresses) + "\n")
        password = self.password_file()
        port = pick_ports([a for group in groups for a in (group[0], group[-1])])
        sims = []
        try:
            for group in groups:
                specs = []
                for address in group:
                    specs += ["--ap", address]
                sim, _ = self.start_sim(prefix, specs, snmp_port=port, tftp_port=port + 1)
                sims.append(sim)
            sim_fds = max(len(os.listdir(f"/proc/{s.pid}/fd")) for s in sims)
            argv = prefix + [self.exe("orvanap-cli"), "--port", str(port), "--password-file",
                             str(password), "--json", "show", "--inventory", str(inventory)]
            results = []
            for i in range(runs + 1):
                run = self.timed_process(argv, timeout=300, fd_samples=True)
                if i == 0:
                    continue  # the warm-up
                rows = json.loads(run["out"]) if run["out"].startswith("[") else []
                run["shown"] = sum(1 for r in rows if r.get("status") == 0
                                   and r.get("address") in addresses)
                results.append(run)
            sim_rss = max(int(line.split()[1]) for s in sims
                          for line in Path(f"/proc/{s.pid}/status").read_text().splitlines()
                          if line.startswith("VmHWM:"))
        finally:
            for sim in sims:
                self.servers.stop(sim)
        count = len(addresses)
        ok = all(r["ended"] and r["shown"] == count for r in results)
        if not ok:
            self.failures.append(
                f"1,000-access-point inventory ({placement}): shown per run "
                f"{[r['shown'] for r in results]} of {count}; {results[-1]['err'][-300:]}")
        seconds = median([r["seconds"] for r in results])
        rss = median([r["rss_kib"] for r in results])
        self.rows.append({
            "benchmark": f"10. `show --inventory` of {count} access points ({simulators} "
                         f"simulators x {each}, default --jobs 16)",
            "ours": f"{seconds:.2f} s wall, peak {rss / 1024:.1f} MiB",
            "peer": "(none)", "ratio": "-", "runs": str(len(results)),
            "placement": placement,
            "goal": f"{count} of {count} shown: " + ("met" if ok else "MISSED")})
        limit = resource.getrlimit(resource.RLIMIT_NOFILE)[0]
        self.details.append(
            f"10 ({placement}): wall time per run {[round(r['seconds'], 2) for r in results]} "
            f"s ({count / seconds:.0f} access points/s), shown {[r['shown'] for r in results]}; "
            f"peak resident set (ru_maxrss) per run "
            f"{[round(r['rss_kib'] / 1024, 1) for r in results]} MiB; most descriptors the CLI "
            f"held at once {max(r['fds'] for r in results)} (sampled every 10 ms); each "
            f"simulator held {sim_fds} descriptors (two sockets per access point), peak "
            f"resident set of the largest {sim_rss / 1024:.1f} MiB; descriptor limit here "
            f"{limit}.")

    # --- 11. plan cost ----------------------------------------------------------------

    def plan_cost(self, placement, prefix):
        runs = 10 if self.quick else 50
        # With the short test timings the read-back waits 100 ms before its first poll, and
        # the simulator's 50 ms restart is over by then; without the wait (poll 0 ms, restart
        # 0 ms) every figure is work.
        for poll_ms, restart_ms in ((100, 50), (0, 0)):
            sim, port = self.start_sim(prefix, ["--ap", f"{SIM_ADDRESS},firmware=2.0,password="
                                                f"{COMMUNITY}", "--restart-ms", str(restart_ms)])
            try:
                records = run_json(prefix + [
                    self.exe("bench_plan"), "--host", SIM_ADDRESS, "--port", str(port),
                    "--community", COMMUNITY, "--runs", str(runs), "--poll-ms", str(poll_ms),
                    "--sim-restart-ms", str(restart_ms), "--journal-in", str(self.tmp)],
                    timeout=300)
            finally:
                self.servers.stop(sim)
            self.plan_cost_report(placement, records)

    def plan_cost_report(self, placement, records):
        cost = one(records, "plan_cost")
        timings = cost["timings"]
        bare, plan, journal, dry = (one(records, f"plan_{mode}")
                                    for mode in ("bare", "plan", "journal", "dry"))
        wait_ms = plan["wait_us"] / 1000

        def ms(record, key="median"):
            return record[key] / 1000

        self.rows.append({
            "benchmark": f"11. Plan cost: one settings write (channel) through ApplySettings, "
                         f"journal on / off (read-back poll {timings['poll_interval_ms']} ms, "
                         f"simulator restart {cost['sim_restart_ms']} ms)",
            "ours": f"journal on {ms(journal):.2f} ms, off {ms(plan):.2f} ms"
                    + (f" ({ms(journal, 'median_without_wait'):.2f} / "
                       f"{ms(plan, 'median_without_wait'):.2f} ms without the {wait_ms:.0f} ms "
                       f"wait)" if wait_ms else "") + f"; dry run {ms(dry):.2f} ms",
            "peer": f"{ms(bare):.2f} ms (bare SetConfiguration + ResetAccessPoint)",
            "ratio": f"{cost['journal_over_bare']:.2f} (off {cost['plan_over_bare']:.2f})"
                     + (f"; without the wait {cost['journal_over_bare_without_wait']:.2f} (off "
                        f"{cost['plan_over_bare_without_wait']:.2f})" if wait_ms else ""),
            "runs": f"{bare['count']} x 4, taking turns", "placement": placement,
            "goal": "(no goal set)"})

        def requests(record):
            low, high = record["requests_min"], record["requests_max"]
            return f"{low:.0f}" if low == high else f"{low:.0f}-{high:.0f}"

        self.details.append(
            f"11 ({placement}, poll {timings['poll_interval_ms']} ms): requests per write: bare "
            f"{requests(bare)}, plan {requests(plan)}, journal {requests(journal)}, dry run "
            f"{requests(dry)}; p90 bare {ms(bare, 'p90'):.2f} ms, plan {ms(plan, 'p90'):.2f} ms, "
            f"journal {ms(journal, 'p90'):.2f} ms, dry run {ms(dry, 'p90'):.2f} ms; dry run / "
            f"bare {cost['dry_over_bare']:.2f}; channels {cost['channels'][0]} and "
            f"{cost['channels'][1]}; journal on {file_system(self.tmp)}, keeping "
            f"{cost['journal_keep']} "
            f"({cost['snapshots_left']} snapshots at the end); timings: request attempts "
            f"{timings['request_timeout_step_ms']} ms x n, at most {timings['max_attempts']}; "
            f"reset wait {timings['reset_wait_seconds']} s; read-back poll interval "
            f"{timings['poll_interval_ms']} ms, at most {timings['polls']} polls.")

    # --- 12. silent and slow access points, real timings ------------------------------

    def silent_rounds(self, placement, prefix, label=""):
        """With the real timings (one round of attempts: 1+2+3+4 s) and a password file:
        `show` over 8 addresses where nothing listens (the fleet form), `show` of one of
        them, and `show` of an access point that answers every request 3 s late."""
        round_s = 10.0
        silent = [f"127.0.0.{240 + i}" for i in range(8)]
        password = self.password_file()
        env = {k: v for k, v in os.environ.items() if k != "ORVANAP_FAST_TIMINGS"}
        runs = 1 if self.quick else 2
        sim, port = self.start_sim(prefix, ["--ap", f"{SIM_ADDRESS},firmware=2.0,password="
                                            f"{COMMUNITY}", "--delay-ms", "3000"],
                                   addresses=[SIM_ADDRESS] + silent)
        cli = prefix + [self.exe("orvanap-cli"), "--port", str(port), "--password-file",
                        str(password), "--json"]
        fleet, single, late = [], [], []
        try:
            # Taking turns, so that whatever else the machine does falls on all three alike.
            for _ in range(runs):
                fleet.append(self.timed_process(cli + ["show", ",".join(silent)], timeout=120,
                                                env=env))
                single.append(self.timed_process(cli + ["show", silent[0]], timeout=120,
                                                 env=env))
                late.append(self.timed_process(cli + ["show", SIM_ADDRESS], timeout=240,
                                               env=env))
        finally:
            self.servers.stop(sim)

        def rows_of(run):
            try:
                shown = json.loads(run["out"])
            except ValueError:
                return []
            return shown if isinstance(shown, list) else [shown]

        fleet_rows = [rows_of(r) for r in fleet]
        fleet_ok = all(r["ended"] and len(rows) == len(silent) and
                       all(row.get("status") == 4 for row in rows)
                       for r, rows in zip(fleet, fleet_rows))
        single_ok = all(r["ended"] and "did not answer" in r["err"] for r in single)
        late_ok = all(r["ended"] and rows_of(r) and all("error" not in row for row in rows_of(r))
                      for r in late)
        if not (fleet_ok and single_ok and late_ok):
            self.failures.append(
                f"silent and slow access points ({placement}{label}): fleet rows "
                f"{[[row.get('status') for row in rows] for rows in fleet_rows]}, one silent "
                f"said {[r['err'][-120:] for r in single]}, the slow one showed "
                f"{[bool(rows_of(r)) for r in late]}")
        fleet_s = median([r["seconds"] for r in fleet])
        single_s = median([r["seconds"] for r in single])
        late_s = median([r["seconds"] for r in late])
        rows = [("`show` of 8 silent addresses (ADDR,ADDR,...; default --jobs 16)", fleet_s,
                 fleet, "ratio <= 1.1", fleet_ok and fleet_s / round_s <= 1.1),
                ("`show` of one silent address", single_s, single, "ratio <= 1.1",
                 single_ok and single_s / round_s <= 1.1)]
        for title, seconds, runs_of, goal, met in rows:
            self.rows.append({
                "benchmark": f"12. {title}, real timings{label}",
                "ours": f"{seconds:.2f} s",
                "peer": f"{round_s:.2f} s (one round of attempts)",
                "ratio": f"{seconds / round_s:.2f}", "runs": str(len(runs_of)),
                "placement": placement, "goal": f"{goal}: " + ("met" if met else "MISSED")})
        self.rows.append({
            "benchmark": f"12. `show` of an access point that answers 3 s late, real "
                         f"timings{label}",
            "ours": f"{late_s:.2f} s",
            "peer": "3.00 s (its delay)",
            "ratio": f"{late_s / 3.0:.2f}", "runs": str(len(late)),
            "placement": placement,
            "goal": "opens: " + ("met" if late_ok else "MISSED")})
        self.details.append(
            f"12 ({placement}{label}): wall time per run: 8 silent addresses "
            f"{[round(r['seconds'], 2) for r in fleet]} s, one silent address "
            f"{[round(r['seconds'], 2) for r in single]} s, the access point 3 s late "
            f"{[round(r['seconds'], 2) for r in late]} s (shown: "
            f"{[bool(rows_of(r)) for r in late]}); peak resident set of the 8-address run "
            f"{median([r['rss_kib'] for r in fleet]) / 1024:.1f} MiB.")

    # --- the whole run --------------------------------------------------------------

    def step(self, title, placement, function, *args):
        """Runs one benchmark; a failure is noted and the others still run."""
        if time.monotonic() - self.start > TIME_LIMIT_SECONDS:
            self.failures.append(f"{title} ({placement}): skipped, the run took too long")
            return
        log(f"{title} ({placement})")
        self.others.append(f"{title} ({placement}): {other_load()}")
        try:
            function(placement, *args)
        except Exception as error:  # noqa: BLE001 - every failure goes into the report
            self.failures.append(f"{title} ({placement}): {error}")
            log(f"FAILED: {error}")
            self.servers.stop_all()

    def snmp_benchmarks(self, placement, prefix):
        """2, 3 and 6 share one simulated access point."""
        sim, sim_port = self.start_sim(prefix, ["--ap", f"{SIM_ADDRESS},firmware=2.0,"
                                                f"password={COMMUNITY}"])
        try:
            names = sorted({n for r in CONFIG_REQUESTS for n in r})
            record = one(run_json([self.exe("bench_snmp"), "oid", "--host", SIM_ADDRESS,
                                   "--port", str(sim_port), "--community", COMMUNITY,
                                   "--objects", ",".join(["sysDescr"] + names)]), "oid")
            oids = dict(record["oids"], _value_hex=record["value_hex"])
            self.step("2. request overhead", placement, self.request_overhead, prefix, sim_port)
            self.step("3. agent throughput", placement, self.agent_throughput, prefix, sim_port,
                      oids)
            self.step("6. start-up", placement, self.startup, prefix, sim_port, oids)
        finally:
            self.servers.stop(sim)

    def run(self):
        self.start = time.monotonic()
        for placement, prefix in PLACEMENTS:
            self.step("SNMP benchmarks", placement, self.snmp_benchmarks, prefix)
            self.step("1. firmware transfer", placement, self.firmware_transfer, prefix)
            self.step("4. discovery scale", placement, self.discovery, prefix)
            self.step("5. responsiveness", placement, self.responsiveness, prefix)
            self.step("8. desktop memory", placement, self.desktop_memory, prefix)
            self.step("9. fleet backup", placement, self.fleet_backup, prefix)
            self.step("10. 1,000-access-point inventory", placement, self.fleet_inventory,
                      prefix)
            self.step("11. plan cost", placement, self.plan_cost, prefix)
            self.step("12. silent and slow access points", placement, self.silent_rounds,
                      prefix)


def other_load():
    """The load average and the busiest processes not started by this run (compilers of
    another build, say), from two samples of /proc a second apart."""
    def cpu_ticks():
        ticks = {}
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                name = (entry / "comm").read_text().strip()
            except OSError:
                continue
            ticks[entry.name] = (name, int(fields[11]) + int(fields[12]))
        return ticks

    before = cpu_ticks()
    time.sleep(1.0)
    after = cpu_ticks()
    hz = os.sysconf("SC_CLK_TCK")
    busy = {}
    for pid, (name, total) in after.items():
        if pid in before and pid != str(os.getpid()):
            used = (total - before[pid][1]) / hz
            if used > 0.05:
                busy[name] = busy.get(name, 0) + used
    top = sorted(busy.items(), key=lambda item: -item[1])[:4]
    listed = ", ".join(f"{name} {100 * used:.0f}%" for name, used in top) or "nothing busy"
    return f"load {' '.join(Path('/proc/loadavg').read_text().split()[:3])}; CPU used in " \
           f"the second before: {listed}"


def file_system(path):
    """The type of the file system holding path ("ext4", "tmpfs")."""
    result = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", str(path)],
                            capture_output=True, text=True)
    return result.stdout.strip() or "an unknown file system"


def machine_facts():
    model = "unknown"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return {"nproc": os.cpu_count(), "cpu": model, "kernel": platform.release(),
            "load": Path("/proc/loadavg").read_text().split()[:3]}


def tool_versions():
    versions = {}
    for package in ("tftp-hpa", "tftpd-hpa", "snmpd", "snmp", "libsnmp-dev"):
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                capture_output=True, text=True)
        versions[package] = result.stdout.strip() or "?"
    return versions


def write_results(path, bench, facts, end_load, seconds, notes):
    lines = [
        "# OrvanAP benchmarks",
        "",
        "Written by `make bench` (bench/run_bench.py); every figure below is as measured in "
        "that run. Everything ran on loopback (127.0.0.0/8).",
        "",
        "## Machine",
        "",
        f"- nproc: {facts['nproc']}",
        f"- CPU: {facts['cpu']}",
        f"- kernel: {facts['kernel']}",
        f"- load average at start: {' '.join(facts['load'])}; at the end: {' '.join(end_load)}",
        f"- run time of the benchmarks: {seconds:.0f} s",
        "- peers: " + ", ".join(f"{k} {v}" for k, v in tool_versions().items()),
        "",
        "CPU placement: *pinned* = every process of the pair (client and server) on CPU 0 "
        "(`taskset -c 0`), the stable figures on this 2-core virtual machine; *unpinned* = "
        "wherever the scheduler puts them. Ratio = ours / peer (for throughput: ours / peer "
        "too, so there higher is better).",
        "",
        "## Results",
        "",
        "| benchmark | our median | peer median | ratio | runs | CPU placement | goal |",
        "|---|---|---|---|---|---|---|",
    ]
    order = {"pinned": 0, "unpinned": 1}
    for row in sorted(bench.rows, key=lambda r: (int(r["benchmark"].split(".")[0]),
                                                 order[r["placement"]])):
        lines.append(f"| {row['benchmark']} | {row['ours']} | {row['peer']} | {row['ratio']} | "
                     f"{row['runs']} | {row['placement']} | {row['goal']} |")
    lines += ["", "## How each was measured", "",
              "1. Ours: the transfer engine on its socket driver (the code `orvanap-cli upgrade` "
              "runs) sends a 188418-byte image (file 188420 bytes with its checksum trailer) to "
              "`orvanap-sim`; the time runs from the start of the write request to the "
              "engine's progress report of the last acknowledged byte (the fixed 6-second wait "
              "after it is not part of it). `orvanap-cli upgrade` itself is run as well and "
              "timed on the wire (with ORVANAP_FAST_TIMINGS=1, which shortens that 6-second "
              "wait and the retry timers to 0.1 s; the details count any block sent again). Peer: `tftp -m binary ... -c put` of the same 188418 "
              "bytes to `in.tftpd` (tftp-hpa); its own printed rate is computed with a wrong "
              "divisor in this version, so both transfers are also timed on the wire by "
              "`bench_packet_clock` (kernel timestamps on `lo`, write request to the last "
              "acknowledgement) and the peer's figure is that one. The three take turns, one "
              "warm-up each. Floor: the median round trip of a 516-byte UDP datagram answered "
              "by a 4-byte one between two processes (200 before each engine run, in the same "
              "placement), times 370 (request + 369 blocks).",
              "2. Per call of `CSnmpManager::GetConfigurationValues` (three gets: 6, 6 and 1 "
              "variables) against `orvanap-sim`, and per three `snmp_synch_response` calls "
              "with the same variables (OIDs from the same MIB file) through one net-snmp "
              "session; 4 alternating chunks each, the first twentieth of each chunk is a "
              "warm-up.",
              "3. One synchronous net-snmp client (`snmp_synch_response`, one variable per "
              "get, numeric OID) against `orvanap-sim` and against `snmpd -f -C -c conf -I "
              "-smux -Lf log` whose configuration (`override`) serves the same OID with the "
              "same text as the simulator's `sysDescr`; alternating turns.",
              "4. `bench_discovery` makes one `DiscoverAccessPoints` broadcast to "
              "127.255.255.255 (time-out 1 s, so the poll always lasts about a second); 'last "
              "answer' is when the table stopped growing. `orvanap-cli discover --polls 1 "
              "--json` is run too and its list counted.",
              "5. `bench_gui_ticks` links the desktop program's library (`orvanap_gui`), starts "
              "it on the offscreen platform against `orvanap-sim`, and records every tick of a "
              "10 ms `QTimer` while the list view runs one discovery cycle (Refresh) and while "
              "it opens by address an access point that never answers (four attempts, 1+2+3+4 "
              "s). As a control, the same timer first runs 10 s in the same program with "
              "nothing to do: its gaps are the machine's own. The waits between phases sleep "
              "in an event loop as the program's own does.",
              "6. Whole processes, fork to exit, taking turns (2 warm-ups each): "
              "`orvanap-cli --json --password-file F show ADDR` (it makes 7 requests: the "
              "firmware probe, the connect, the three configuration gets, the privacy read "
              "and the MAC filter switch) against three `snmpget -v1` processes with the "
              "three configuration requests' numeric OIDs (Debian's snmp.conf loads no MIB).",
              "7. The same runs as 6: the peak resident set of each process (`ru_maxrss` from "
              "`wait4`), for the peer the largest of its three `snmpget` processes.",
              "8. `bench_gui_ticks --memory-rows 128` starts the desktop program's library on "
              "the offscreen platform against `orvanap-sim --count 128` (127.0.0.2-129), waits "
              "until the list shows 128 rows, idles 5 s in its event loop and reads VmHWM and "
              "VmRSS from /proc/self/status.",
              "9. `orvanap-cli --json --password-file F backup --inventory FILE DIR` with the "
              "default `--jobs` (16): the inventory holds the 128 addresses `orvanap-sim "
              "--count 128` serves (127.0.0.2-129) and 8 that nobody serves (127.0.0.240-247, "
              "last in address order, so their time-out starts after the other workers' "
              "backups, not beside them). Each answering access point gets its MAC probe "
              "(`show`) and its backup; each silent one ends after the probe's time-out. "
              "Against it: `backup ADDR FILE` of one access point plus `backup` of one silent "
              "address (the CLI's own time for a silent access point: the read community's "
              "probe and the password's connect each wait out their four attempts, 1+2+3+4 s "
              "with the real timings, 0.1+0.2+0.3+0.4 s with ORVANAP_FAST_TIMINGS=1). Both "
              "sides run with the same timings, once with the short test timings and once "
              "with the real ones; the three take turns, each a whole process started by "
              "`bench_exec` (fork to exit, peak resident set from `wait4`), and a fresh "
              "folder per run whose files are counted.",
              "10. Eight simulators, each serving 125 access points given with `--ap` "
              "(127.0.10.2-126 to 127.0.17.2-126) on one SNMP port, and `orvanap-cli --json "
              "--password-file F show --inventory FILE` with the 1,000 addresses and the "
              "default `--jobs` (16), started by `bench_exec` (wall time, `ru_maxrss`); the "
              "rows with status 0 are counted, and the command's open file descriptors are "
              "sampled from /proc every 10 ms.",
              "11. `bench_plan` against `orvanap-sim` (one access point, firmware 2.0) changes "
              "the channel between two values of its domain, so that every run writes, four "
              "ways taking turns (2 warm-up rounds): bare = `SetConfiguration` + "
              "`ResetAccessPoint` on the session's manager (a settings write as it was before "
              "plans); ApplySettings with the journal off (the read for the plan, the write, "
              "the restart, the read-back); the same with the journal on in a temporary folder "
              "(plus the snapshot: settings, MAC switch and table, and the index line; its two "
              "fsyncs cost what the file system named in the details costs); and a "
              "dry run (plan-only session: the read for the plan). Timings: the short test "
              "timings (request attempts of 250 ms, no reset wait); the read-back sleeps its "
              "poll interval before its first poll, a wait and not work: it is given, and "
              "taken out, apart. Run once with a 100 ms interval (simulator restart 50 ms) and "
              "once with 0 ms (restart 0 ms). Requests per write are the manager's request ids "
              "used (every attempt takes one, so a retry or a second poll would show).",
              "12. With the real timings (one round of attempts is 1+2+3+4 = 10 s) and "
              "`--password-file F --json`, each a whole process started by `bench_exec`, the "
              "three taking turns: `show` over 8 addresses where nothing listens "
              "(127.0.0.240-247 given as ADDR,ADDR,..., the fleet form, default `--jobs` 16), "
              "`show` of one of them, and `show` of an access point of `orvanap-sim "
              "--delay-ms 3000` (every answer 3 s late). The silent ones are compared with one "
              "round of attempts, the slow one with its delay. The rows of the fleet run must "
              "all say status 4, the silent one must say it did not answer, the slow one must "
              "be shown.",
              "", "## Details", ""]
    lines += [f"- {detail}" for detail in bench.details]
    lines += ["", "## What else ran", "",
              "Sampled as each benchmark started (CPU time each process used in one second, "
              "100% = one CPU); a busy compiler here is another engineer's build on the same "
              "two CPUs, and the figures of that step are the noisier for it.", ""]
    lines += [f"- {other}" for other in bench.others]
    if bench.failures or notes:
        lines += ["", "## Notes", ""]
        lines += [f"- {note}" for note in notes]
        lines += [f"- FAILED CHECK: {failure}" for failure in bench.failures]
    Path(path).write_text("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--out", default="bench/RESULTS.md")
    parser.add_argument("--quick", action="store_true", help="fewer runs, for a trial")
    args = parser.parse_args()
    for tool in ("taskset", "tftp", "in.tftpd", "snmpd", "snmpget", "timeout"):
        if not shutil.which(tool):
            sys.exit(f"run_bench: {tool} is missing (tools/install-deps.sh bench)")
    if os.geteuid() != 0:
        sys.exit("run_bench: needs root: the wire clock reads packets on lo, and in.tftpd "
                 "switches to the user nobody")
    notes = stop_system_services()
    facts = machine_facts()
    log(f"machine: {facts['nproc']} CPUs, {facts['cpu']}, load {' '.join(facts['load'])}")
    bench = Bench(args)
    start = time.monotonic()

    def on_signal(number, _frame):
        bench.servers.stop_all()
        sys.exit(128 + number)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        bench.run()
    finally:
        bench.servers.stop_all()
    end_load = Path("/proc/loadavg").read_text().split()[:3]
    write_results(args.out, bench, facts, end_load, time.monotonic() - start, notes)
    shutil.rmtree(bench.tmp, ignore_errors=True)
    log(f"wrote {args.out}")
    return 1 if bench.failures else 0


if __name__ == "__main__":
    sys.exit(main())
