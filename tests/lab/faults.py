#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every command of orvanap-cli under one network fault, each checked from a clean link.

lab.sh builds the LAN and puts the fault on the cable; this runs the commands in the
manager's namespace, with the program's real timings, and reads each access point back
from its own namespace (no fault on that path) with short timings. What must hold: every
command ends with a documented exit status, and the access point then holds the old state,
the new state, or exactly what the command's outcome says was written.
"""

import json
import os
import re
import subprocess
import sys
import time



class Lab:
    def __init__(self, argv):
        (self.bin, self.tmp, self.mgr, self.ns_a, self.ns_b, self.fault,
         self.down_command) = argv
        self.failures = 0
        # The access points lab.sh made, one on each subnet.
        self.a = os.environ["LAB_AP_A"]
        self.b = os.environ["LAB_AP_B"]
        self.passwords = {self.a: "vindle", self.b: "vindle"}
        self.ns_of = {self.a: self.ns_a, self.b: self.ns_b}
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.tmp, "state"))
        self.down_runs = []
        self.down_since = 0.0

    def fail(self, what):
        print(f"FAIL: {what}", flush=True)
        self.failures += 1

    def check(self, condition, what):
        if not condition:
            self.fail(what)
        return condition

    def _run(self, ns, args, password, fast, timeout, down_after=None):
        env = dict(self.env, ORVANAP_PASSWORD=password)
        if fast:
            env["ORVANAP_FAST_TIMINGS"] = "1"
        command = ["ip", "netns", "exec", ns, "timeout", str(timeout),
                   os.path.join(self.bin, "orvanap-cli")] + args
        start = time.monotonic()
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        if down_after is not None:
            time.sleep(down_after)
            self.take_link_down()
        try:
            out, err = process.communicate(timeout=timeout + 10)
        except subprocess.TimeoutExpired:
            process.kill()
            out, err = process.communicate()
        seconds = time.monotonic() - start
        if down_after is not None:
            # The next command meets a cable that is up again.
            self.wait_link_up()
        try:
            value = json.loads(out) if out.strip() else None
        except json.JSONDecodeError:
            value = None
            self.fail(f"{' '.join(args)}: standard output is no JSON: {out!r}")
        return process.returncode, value, err.strip(), seconds

    def cli(self, label, args, address, down_after=None):
        """A command in the manager's namespace, through the fault."""
        status, value, err, seconds = self._run(self.mgr, args + ["--json"],
                                                self.passwords[address], False, 150,
                                                down_after)
        detail = f"error {value.get('error')}: {err}" if status and isinstance(value, dict) \
            else (err if status else "")
        print(f"{self.fault} {label}: status {status} in {seconds:.1f} s {detail}".rstrip(),
              flush=True)
        self.check(status in (0, 1, 3, 4), f"{label}: undocumented exit status {status}")
        return status, value

    def clean(self, address, args, password=None):
        """A command from the access point's own namespace: no fault on the way."""
        status, value, err, _ = self._run(self.ns_of[address], args + ["--json"],
                                          password or self.passwords[address], True, 60)
        return status, value, err

    def read(self, address):
        status, value, err = self.clean(address, ["show", address])
        if not self.check(status == 0 and isinstance(value, dict),
                          f"clean read of {address}: status {status}: {err}"):
            return {}
        return value

    def read_mac(self, address):
        status, value, err = self.clean(address, ["mac", address, "list"])
        if not self.check(status == 0 and isinstance(value, dict),
                          f"clean MAC read of {address}: status {status}: {err}"):
            return []
        return value["entries"]

    def take_link_down(self):
        print(f"{self.fault}: link down for 5 s", flush=True)
        self.down_since = time.monotonic()
        self.down_runs.append(subprocess.Popen(["bash", "-c", self.down_command]))

    def wait_link_up(self):
        for run in self.down_runs:
            try:
                run.wait(timeout=30)
            except subprocess.TimeoutExpired:
                run.kill()
                run.wait()
        self.down_runs = []
        time.sleep(max(0.0, self.down_since + 5.5 - time.monotonic()))

    # --- the commands ----------------------------------------------------------------

    def show(self):
        status, value = self.cli("show", ["show", self.a], self.a)
        after = self.read(self.a)
        if status == 0:
            for key in ("name", "ssid", "channel", "firmware", "mac", "wep_mode", "mac_filter"):
                self.check(value.get(key) == after.get(key),
                           f"show: {key} {value.get(key)!r}, the access point holds "
                           f"{after.get(key)!r}")
        else:
            self.check(status == 4, f"show: status {status}, only 0 or 4 can be right")

    def settings(self):
        before = self.read(self.a)
        wanted = {"ssid": f"{self.fault}-net", "channel": 3 if before.get("channel") != 3 else 9}
        status, value = self.cli("set", ["set", self.a, "--ssid", wanted["ssid"], "--channel",
                                         str(wanted["channel"])], self.a)
        after = self.read(self.a)
        held = {key: after.get(key) for key in wanted}
        old = {key: before.get(key) for key in wanted}
        if status == 0:
            self.check(held == wanted, f"set: done, but the access point holds {held}")
        else:
            self.check(held in (old, wanted), f"set: status {status}, the access point holds "
                                              f"{held}: neither {old} nor {wanted}")

    def wep(self):
        before = self.read(self.a)
        phrase = os.path.join(self.tmp, "phrase")
        with open(phrase, "w") as out:
            out.write("lab fault phrase\n")
        os.chmod(phrase, 0o600)
        status, value = self.cli("wep", ["wep", self.a, "64", "--passphrase-file", phrase],
                                 self.a)
        after = self.read(self.a)
        wanted = "64"
        if status == 0:
            self.check(after.get("wep") == wanted, f"wep: done, WEP reads {after.get('wep')}")
        else:
            self.check(after.get("wep") in (before.get("wep"), wanted),
                       f"wep: status {status}, WEP reads {after.get('wep')}")

    def mac_import(self, count=16, down_after=None):
        before = self.read_mac(self.a)
        addresses = [f"0090D1AB{i // 256:02X}{i % 256:02X}" for i in range(count)]
        path = os.path.join(self.tmp, "import.txt")
        with open(path, "w") as out:
            out.write("\n".join(addresses) + "\n")
        dashed = ["-".join(a[i:i + 2] for i in range(0, 12, 2)) for a in addresses]
        wanted = sorted(set(before) | set(dashed))[:64]
        status, value = self.cli("mac import", ["mac", self.a, "import", path], self.a,
                                 down_after)
        after = self.read_mac(self.a)
        if status == 0:
            self.check(after == wanted, f"mac import: done, the table holds {len(after)} "
                                        f"entries, not the {len(wanted)} written")
            return
        if after == before:
            return
        # Written in part: the entries it names as written are in the table; every other
        # entry is one written or one that stood there before. A slot left empty by a write
        # that did not get through is no station, and the table is read without it, each
        # address once: so the table is compared by what it holds, not by position.
        message = value.get("message", "") if isinstance(value, dict) else ""
        written = entries_named(message, "written")
        self.check(len(after) <= len(wanted),
                   f"mac import: status {status}, a table of {len(after)} entries, more than "
                   f"the {len(wanted)} written")
        for number in written:
            entry = wanted[number - 1] if number - 1 < len(wanted) else None
            self.check(entry in after, f"mac import: entry {number} was written as {entry} "
                                       f"but the table does not hold it")
        unconfirmed = {"new": 0, "old": 0}
        for entry in after:
            if self.check(entry in wanted or entry in before,
                          f"mac import: the table holds {entry}: neither written nor held "
                          f"before"):
                unconfirmed["new" if entry in wanted else "old"] += 1
        print(f"{self.fault} mac import: written in part; the table holds {len(after)} of "
              f"{len(wanted)}: {unconfirmed}", flush=True)

    def passwd(self):
        old = self.passwords[self.a]
        new = f"{self.fault[:8]}-pw"
        path = os.path.join(self.tmp, "new-password")
        with open(path, "w") as out:
            out.write(new + "\n")
        os.chmod(path, 0o600)
        status, value = self.cli("passwd", ["passwd", self.a, "--new-password-file", path],
                                 self.a)
        opens = [p for p in (old, new) if self.clean(self.a, ["show", self.a], p)[0] == 0]
        if status == 0:
            self.check(opens == [new], f"passwd: done, but {opens} open the access point")
        else:
            self.check(len(opens) == 1, f"passwd: status {status}, {opens} open it")
        if opens:
            self.passwords[self.a] = opens[0]

    def backup(self):
        path = os.path.join(self.tmp, f"{self.fault}.cfg")
        status, value = self.cli("backup", ["backup", self.a, path], self.a)
        after = self.read(self.a)
        folder = os.listdir(self.tmp)
        self.check(not [f for f in folder if f.startswith(".orvanap-backup")],
                   f"backup: a temporary file is left: {folder}")
        if status == 0:
            self.check(backup_value(path, "SSID") == after.get("ssid"),
                       f"backup: done, but the file holds SSID {backup_value(path, 'SSID')!r}")
        else:
            self.check(not os.path.exists(path), "backup: failed, but a file was written")

    def restore(self):
        # The file from a clean link, then another SSID, so that the restore changes it.
        path = os.path.join(self.tmp, "clean.cfg")
        status, _, err = self.clean(self.a, ["backup", self.a, path])
        self.check(status == 0, f"clean backup: status {status}: {err}")
        wanted = backup_value(path, "SSID")
        status, _, err = self.clean(self.a, ["--no-journal", "set", self.a, "--ssid",
                                             "before-restore"])
        self.check(status == 0, f"clean set: status {status}: {err}")
        status, value = self.cli("restore", ["restore", self.a, path, "--yes"], self.a)
        held = self.read(self.a).get("ssid")
        if status == 0:
            self.check(held == wanted, f"restore: done, the SSID reads {held!r}")
        else:
            self.check(held in ("before-restore", wanted),
                       f"restore: status {status}, the SSID reads {held!r}")

    def upgrade(self, size=10000, down_after=None):
        before = self.read(self.a).get("firmware")
        image = os.path.join(self.tmp, "fw.rom")
        subprocess.run([os.path.join(self.bin, "orvanap-sim"), "--make-image", "2.1",
                        str(size), image], check=True)
        status, value = self.cli("upgrade", ["upgrade", self.a, image], self.a, down_after)
        after = self.read(self.a).get("firmware")
        if status == 0:
            self.check(after == "2.1", f"upgrade: done, the firmware reads {after}")
        else:
            self.check(after in (before, "2.1"), f"upgrade: status {status}, firmware {after}")

    def fleet(self):
        """One command over both subnets: each row stands for its own access point."""
        folder = os.path.join(self.tmp, "fleet")
        passwords = os.path.join(self.tmp, "passwords")
        with open(passwords, "w") as out:
            for address, password in self.passwords.items():
                out.write(f"{address} {password}\n")
        os.chmod(passwords, 0o600)
        status, value = self.cli("backup A,B", ["backup", f"{self.a},{self.b}", folder,
                                                "--password-map", passwords], self.a)
        if not self.check(isinstance(value, list) and len(value) == 2,
                          f"backup A,B: no row per access point: {value}"):
            return
        for row in value:
            address = row.get("address")
            after = self.read(address)
            path = os.path.join(folder, after.get("mac", "").replace(":", "").replace("-", "")
                                + ".cfg")
            if row.get("status") == 0:
                self.check(backup_value(path, "SSID") == after.get("ssid"),
                           f"backup A,B: {address} done, its file holds "
                           f"{backup_value(path, 'SSID')!r}")
            else:
                self.check(not os.path.exists(path),
                           f"backup A,B: {address} failed, but its file was written")
        self.check(status == max(row.get("status", 0) for row in value),
                   f"backup A,B: status {status}, not the rows' highest")


def backup_value(path, key):
    try:
        with open(path, "rb") as source:
            text = source.read().decode("latin-1")
    except OSError:
        return None
    match = re.search(r'^' + re.escape(key) + r'\s*=\s*"([^"]*)"', text, re.MULTILINE)
    return match.group(1) if match else None


def entries_named(message, verb):
    """Entry numbers a partial MAC write names: "entries 1 to 3, 5 of 9 were written"."""
    match = re.search(r"entr(?:y|ies) ([0-9, to]+?) of \d+ (?:was|were) " + verb, message)
    numbers = set()
    if match:
        for part in match.group(1).split(","):
            bounds = [int(n) for n in part.strip().split(" to ")]
            numbers.update(range(bounds[0], bounds[-1] + 1))
    return numbers


def main():
    lab = Lab(sys.argv[1:])
    fault = lab.fault
    start = time.monotonic()
    # LAB_ONLY=upgrade runs one command alone, to look at it closely.
    only = os.environ.get("LAB_ONLY")
    if only:
        commands = ("show", "settings", "wep", "mac_import", "passwd", "backup", "restore",
                    "upgrade", "fleet")
        if only not in commands:
            print(f"LAB_ONLY: one of {', '.join(commands)}")
            return 2
        getattr(lab, only)()
        return 1 if lab.failures else 0
    lab.show()
    lab.settings()
    lab.wep()
    # The cable goes down in the middle of the longer operations only.
    if fault == "linkdown":
        lab.mac_import(60, down_after=1.6)
    else:
        lab.mac_import(16)
    lab.passwd()
    lab.backup()
    lab.restore()
    if fault == "linkdown":
        # The lab's wire cuts the transfer itself, at a firmware block; netem by the clock.
        lab.upgrade(60000, down_after=None if os.environ.get("LAB_WIRE") else 2.5)
    else:
        # Duplication: enough acknowledgements that some of them come twice; loss: few
        # blocks, since each lost acknowledgement costs the sender's 2 s timer.
        lab.upgrade({"duplicate": 40000, "loss": 4000}.get(fault, 10000))
    lab.fleet()
    print(f"{fault}: all commands in {time.monotonic() - start:.0f} s", flush=True)
    return 1 if lab.failures else 0


if __name__ == "__main__":
    sys.exit(main())
