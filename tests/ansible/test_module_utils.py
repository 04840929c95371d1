# SPDX-License-Identifier: GPL-3.0-or-later
# The collection without a network: how orvanap-cli is run (secrets, exit statuses, the
# time-out) against a stand-in program, the comparisons behind idempotence, the modules'
# decisions against a scripted stand-in, their documentation against their argument specs,
# and the licence headers and changelog.

import ast
import contextlib
import importlib
import importlib.util
import json
import os
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTION = os.path.join(HERE, "..", "..", "ansible", "ansible_collections", "orvan", "orvanap")
sys.path.insert(0, os.path.join(HERE, "..", "..", "ansible"))

from ansible_collections.orvan.orvanap.plugins.module_utils import orvanap  # noqa: E402

A, B, C, D = "00-90-D1-00-00-0A", "00-90-D1-00-00-0B", "00-90-D1-00-00-0C", "00-90-D1-00-00-0D"


def has_ansible():
    for name in ("ansible.module_utils.basic", "yaml"):
        try:
            if importlib.util.find_spec(name) is None:
                return False
        except ImportError:
            return False
    return True


NEEDS_ANSIBLE = unittest.skipUnless(has_ansible(), "Ansible is not installed for %s" % sys.executable)


# Stands in for orvanap-cli. Each run is logged (arguments, the password in its environment,
# the secret files it was given with their modes) as one JSON line in FAKE_LOG, and answered
# by the first rule of FAKE_RULES whose command (and password, and whether --dry-run was
# given, if the rule names them) matches: exit status, JSON value, message, a file to write (backup), a pause.
FAKE_CLI = textwrap.dedent(
    """\
    #!%s
    import json, os, stat, sys, time
    COMMANDS = {"show", "set", "wep", "mac", "passwd", "backup", "restore", "reset",
                "defaults", "upgrade", "discover"}
    args = sys.argv[1:]
    command = next((arg for arg in args if arg in COMMANDS), None)
    password = os.environ.get("ORVANAP_PASSWORD")
    files = {}
    for i, arg in enumerate(args):
        if arg.endswith("-file") and arg != "--password-file":
            path = args[i + 1]
            files[arg] = {
                "content": open(path).read(),
                "mode": stat.S_IMODE(os.stat(path).st_mode),
                "folder_mode": stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode),
                "path": path,
            }
    call = {"argv": args, "command": command, "password": password, "files": files}
    if os.environ.get("FAKE_LOG"):
        with open(os.environ["FAKE_LOG"], "a") as log:
            log.write(json.dumps(call) + "\\n")
    rules = json.load(open(os.environ["FAKE_RULES"])) if os.environ.get("FAKE_RULES") else []
    dry_run = "--dry-run" in args
    rule = next((r for r in rules if r["command"] == command
                 and r.get("password", password) == password
                 and r.get("dry_run", dry_run) == dry_run), {"stdout": call})
    time.sleep(rule.get("sleep", 0))
    if "file_text" in rule:
        with open(args[-1], "w", newline="") as out:
            out.write(rule["file_text"])
    if rule.get("status", 0):
        sys.stderr.write(rule.get("stderr", "orvanap-cli: It went wrong.\\n(the detail)\\n"))
        if "error" in rule:
            print(json.dumps({"error": rule["error"], "address": None,
                              "status": rule["status"], "message": rule.get("message")}))
        sys.exit(rule["status"])
    print(json.dumps(rule.get("stdout", {})))
    """
    % sys.executable
)


class FakeCliFolder:
    """A private folder with the stand-in program, its rules and its log."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.cli = os.path.join(self.folder.name, "orvanap-cli")
        self.rules_path = os.path.join(self.folder.name, "rules.json")
        self.log_path = os.path.join(self.folder.name, "calls.log")
        with open(self.cli, "w") as file:
            file.write(FAKE_CLI)
        os.chmod(self.cli, 0o700)
        self.saved_environment = dict(os.environ)
        for name in ("ORVANAP_PASSWORD", "FAKE_RULES", "FAKE_LOG"):
            os.environ.pop(name, None)
        os.environ["FAKE_LOG"] = self.log_path

    def set_rules(self, rules):
        with open(self.rules_path, "w") as file:
            json.dump(rules, file)
        os.environ["FAKE_RULES"] = self.rules_path
        if os.path.exists(self.log_path):
            os.remove(self.log_path)

    def calls(self):
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path) as file:
            return [json.loads(line) for line in file]

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def close(self):
        os.environ.clear()
        os.environ.update(self.saved_environment)
        self.folder.cleanup()


class Failed(Exception):
    pass


class Exited(Exception):
    pass


class CliModule:
    """What OrvanCli uses of AnsibleModule: the parameters, run_command and fail_json."""

    def __init__(self, **params):
        self.params = dict(
            cli_path="orvanap-cli",
            password=None,
            password_file=None,
            port=16100,
            tftp_port=16101,
            discovery_address=None,
            command_timeout=30,
        )
        self.params.update(params)
        self.failure = None

    def fail_json(self, **kwargs):
        self.failure = kwargs
        raise Failed(kwargs["msg"])

    def run_command(self, args, **kwargs):
        from ansible.module_utils.basic import AnsibleModule

        return AnsibleModule.run_command(self, args, **kwargs)

    # What AnsibleModule.run_command calls on its module.
    run_command_environ_update = {}
    _debug = False

    def _restore_signal_handlers(self):
        pass

    def _clean_args(self, args):
        return repr(args)

    def log(self, msg):
        pass


@NEEDS_ANSIBLE
class CliRunTest(unittest.TestCase):
    def setUp(self):
        self.fake = FakeCliFolder()

    def tearDown(self):
        self.fake.close()

    def test_password_goes_in_the_environment_and_secrets_in_private_files(self):
        module = CliModule(cli_path=self.fake.cli, password="s3cret-pw")
        with orvanap.OrvanCli(module) as cli:
            phrase_file = cli.secret_file("a pass phrase")
            report = cli.run(["wep", "127.0.0.4", "64", "--passphrase-file", phrase_file])
        self.assertEqual(
            report["argv"],
            ["--json", "--port", "16100", "--tftp-port", "16101", "wep", "127.0.0.4", "64",
             "--passphrase-file", phrase_file],
        )
        self.assertEqual(report["password"], "s3cret-pw")
        phrase = report["files"]["--passphrase-file"]
        self.assertEqual(phrase["content"], "a pass phrase\n")
        self.assertEqual(phrase["mode"], 0o600)
        self.assertEqual(phrase["folder_mode"], 0o700)
        self.assertFalse(os.path.exists(os.path.dirname(phrase["path"])))

    def test_arguments_are_passed_as_they_are(self):
        # run_command would otherwise expand ~ and $NAME in them.
        module = CliModule(cli_path=self.fake.cli)
        with orvanap.OrvanCli(module) as cli:
            report = cli.run(["set", "127.0.0.4", "--ssid", "$HOME~x"])
        self.assertEqual(report["argv"][-1], "$HOME~x")

    def test_another_password_tried_replaces_the_password_file(self):
        module = CliModule(cli_path=self.fake.cli, password_file="/etc/orvanap/ap.pass")
        with orvanap.OrvanCli(module) as cli:
            self.assertIn("--password-file", cli.run(["show", "127.0.0.4"])["argv"])
            tried = cli.run(["show", "127.0.0.4"], password="new-pw")
        self.assertNotIn("--password-file", tried["argv"])
        self.assertEqual(tried["password"], "new-pw")

    def test_failure_carries_the_message_and_exit_status(self):
        statuses = [(1, "failed"), (2, "usage"), (3, "password_refused"), (4, "no_answer")]
        for status, name in statuses:
            with self.subTest(status=status):
                self.fake.set_rules([{"command": "passwd", "status": status}])
                module = CliModule(cli_path=self.fake.cli)
                with orvanap.OrvanCli(module) as cli:
                    secret = cli.secret_file("new password")
                    with self.assertRaises(Failed):
                        cli.run_or_fail(["passwd", "127.0.0.4", "--new-password-file", secret])
                self.assertEqual(module.failure["msg"], "It went wrong. (the detail)")
                self.assertEqual(module.failure["rc"], status)
                self.assertEqual(module.failure["status"], name)
                self.assertFalse(os.path.exists(secret))

    def test_failure_object_gives_the_code_and_message(self):
        self.fake.set_rules(
            [
                {
                    "command": "show",
                    "status": 4,
                    "error": "no_answer_with_password",
                    "message": "The access point at 127.0.0.4 did not answer.",
                    "stderr": "orvanap-cli: something else\\n",
                },
                {"command": "passwd", "status": 1, "error": "write_password_failed"},
            ]
        )
        module = CliModule(cli_path=self.fake.cli)
        with orvanap.OrvanCli(module) as cli:
            with self.assertRaises(Failed):
                cli.run_or_fail(["show", "127.0.0.4"])
        self.assertEqual(module.failure["msg"], "The access point at 127.0.0.4 did not answer.")
        self.assertEqual((module.failure["rc"], module.failure["status"]), (4, "no_answer"))
        self.assertEqual(module.failure["error"], "no_answer_with_password")
        # Without a message in the object, standard error still says why.
        module = CliModule(cli_path=self.fake.cli)
        with orvanap.OrvanCli(module) as cli:
            with self.assertRaises(Failed):
                cli.run_or_fail(["passwd", "127.0.0.4"])
        self.assertEqual(module.failure["msg"], "It went wrong. (the detail)")
        self.assertEqual(module.failure["error"], "write_password_failed")

    def test_program_that_cannot_be_run_is_named_with_a_shell_s_status(self):
        not_runnable = self.fake.path("not-runnable")
        with open(not_runnable, "w") as file:
            file.write("#!/bin/sh\n")
        os.chmod(not_runnable, 0o600)
        for case, path, status, code in [
            ("missing", self.fake.path("no-such-cli"), 127, "cli_not_found"),
            ("not executable", not_runnable, 126, "cli_not_run"),
        ]:
            with self.subTest(case=case):
                with orvanap.OrvanCli(CliModule(cli_path=path)) as cli:
                    with self.assertRaises(orvanap.CliError) as raised:
                        cli.run(["show", "127.0.0.4"])
                self.assertIn(path, raised.exception.message)
                self.assertEqual((raised.exception.status, raised.exception.code), (status, code))

    def test_run_that_hangs_is_stopped(self):
        self.fake.set_rules([{"command": "show", "sleep": 30}])
        with orvanap.OrvanCli(CliModule(cli_path=self.fake.cli, command_timeout=1)) as cli:
            with self.assertRaises(orvanap.CliError) as raised:
                cli.run(["show", "127.0.0.4"])
        self.assertIn("did not end within 1 seconds", raised.exception.message)
        self.assertEqual(raised.exception.code, "cli_timeout")


class MacTableTest(unittest.TestCase):
    def test_address_forms(self):
        for text, expected in [
            ("0090d1000102", "00-90-D1-00-01-02"),
            ("00-90-D1-00-01-02", "00-90-D1-00-01-02"),
            ("00:90:d1:00:01:02", "00-90-D1-00-01-02"),
            ("00-90:D1-00-01-02", None),  # one separator throughout
            ("0090D10001", None),
            ("0090D100010G", None),
            ("00-90-D1-00-01-020", None),
            ("0090D1000102\n", "00-90-D1-00-01-02"),
        ]:
            with self.subTest(text=text):
                self.assertEqual(orvanap.canonical_mac(text), expected)

    def test_wanted_table(self):
        self.assertEqual(orvanap.wanted_mac_table([C, A], [B, A], "present"), [A, B, C])
        self.assertEqual(orvanap.wanted_mac_table([C, A], [A, D], "absent"), [C])
        self.assertEqual(orvanap.wanted_mac_table([C, A], [D, B, D], "exact"), [B, D])

    def test_plans_keep_stations_that_stay_able_to_associate(self):
        full = ["00-00-00-00-00-%02X" % i for i in range(64)]
        for case, filter_now, table_now, filter_wanted, table_wanted, steps, empty in [
            ("nothing to do", True, [A], True, [A], [], False),
            ("filter on: the table first", False, [A], True, [A, B],
             [("add", [B]), ("filter", "on")], False),
            ("filter off: the switch first", True, [A, B], False, [A],
             [("filter", "off"), ("remove", [B])], False),
            ("filter stays on: add, then remove", True, [A, B], True, [A, C],
             [("add", [C]), ("remove", [B])], False),
            ("full table: room first", True, full, True, full[1:] + [A],
             [("remove", [full[0]]), ("add", [A])], False),
            ("emptied with the filter on", True, [A], True, [], [("remove", [A])], True),
            ("filter on over an empty table", False, [], True, [], [("filter", "on")], True),
            ("emptied with the filter off", False, [A], False, [], [("remove", [A])], False),
        ]:
            with self.subTest(case=case):
                self.assertEqual(
                    orvanap.plan_mac_changes(
                        filter_now, table_now, filter_wanted, table_wanted, 64
                    ),
                    (steps, empty),
                )

    def test_step_arguments(self):
        self.assertEqual(
            orvanap.mac_step_arguments("127.0.0.4", ("add", [A, B]), True),
            ["mac", "127.0.0.4", "add", A, B, "--yes"],
        )
        self.assertEqual(
            orvanap.mac_step_arguments("127.0.0.4", ("filter", "off"), False),
            ["mac", "127.0.0.4", "filter", "off"],
        )


class UpgradeTest(unittest.TestCase):
    """What the upgrade module makes of orvanap-cli's plan for an image (show --image)."""

    def test_the_options_send_what_orvanap_cli_says_they_send(self):
        newer = {"action": "send", "sent_with": None}
        same = {"action": "skip", "sent_with": "force"}
        older = {"action": "refuse", "sent_with": "allow_downgrade"}
        for case, upgrade, allow_downgrade, force, plan in [
            ("newer", newer, False, False, "send"),
            ("the same", same, False, False, "skip"),
            ("the same, forced", same, False, True, "send"),
            ("older", older, False, False, "refuse"),
            ("older, forced", older, False, True, "refuse"),
            ("older, allowed", older, True, False, "send"),
            ("the same, downgrades allowed", same, True, False, "skip"),
        ]:
            with self.subTest(case=case):
                self.assertEqual(orvanap.upgrade_plan(upgrade, allow_downgrade, force), plan)

    def test_downgrade_message_names_both_versions_and_the_lost_protection(self):
        self.assertEqual(
            orvanap.downgrade_message("2.0", {"image_version": "1.9", "loses_protection": False}),
            "The image holds firmware 1.9, older than the firmware 2.0 the access point runs. "
            "Nothing was sent: allow_downgrade sends it.",
        )
        lost = orvanap.downgrade_message(
            "1.4b.2", {"image_version": "1.3", "loses_protection": True}
        )
        self.assertIn("older than the firmware 1.4b.2", lost)
        self.assertIn("Firmware 1.3 has no password and no MAC access control", lost)


BACKUP = (
    '[Brisca Backup Configuration]\r\n'
    'AP_Name = "HALL"\r\nSSID = "office"\r\nChannel = "6"\r\nRTS_Threshold = "2346"\r\n'
    'IP_Address = "127.0.0.6"\r\nSubnet_Mask = "255.0.0.0"\r\nDefault_Gateway = "127.0.0.1"\r\n'
    'DHCP = "Disable"\r\nAccept_SSID_Broadcast = "Enable"\r\nMAC_Filter = "Disable"\r\n'
    '1 = "00-90-D1-00-00-0A"\r\nMAC_Table_Number = "1"\r\nCommunity_String = "\\qtf"\r\n'
)


# The capabilities of show --json for firmware 2.0, 1.4b.2 (no SSID broadcast switch) and 1.3.
SETTINGS_2_0 = {
    "ssid": True, "name": True, "channel": True, "rts_threshold": True, "ip": True,
    "mask": True, "gateway": True, "dhcp": True, "ssid_broadcast": True,
}
CAPABILITIES_2_0 = {
    "settings": SETTINGS_2_0, "channels": {"min": 1, "max": 14}, "password": True,
    "wep_128": True, "mac_access_control": True, "mac_entries_max": 64,
}
CAPABILITIES_1_4B = dict(CAPABILITIES_2_0, settings=dict(SETTINGS_2_0, ssid_broadcast=False))
CAPABILITIES_1_3 = dict(
    CAPABILITIES_2_0,
    settings=dict(SETTINGS_2_0, name=False, gateway=False, dhcp=False, ssid_broadcast=False),
    password=False, wep_128=False, mac_access_control=False, mac_entries_max=None,
)


class ComparisonTest(unittest.TestCase):
    SHOWN = {
        "name": "AP-4", "ssid": "orvan-4", "channel": 11, "rts_threshold": 2346,
        "ip": "127.0.0.4", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": False,
        "ssid_broadcast": True, "capabilities": CAPABILITIES_2_0,
    }

    def test_only_differing_settings_are_written(self):
        wanted = dict(name="AP-4", ssid="office", channel=11, rts_threshold=None,
                      ip="127.000.0.4", gateway="127.0.0.9", dhcp=True, ssid_broadcast=True)
        changes = orvanap.settings_changes(self.SHOWN, wanted)
        self.assertEqual([change[0] for change in changes], ["ssid", "gateway", "dhcp"])
        self.assertEqual(
            orvanap.set_arguments(changes),
            ["--ssid", "office", "--gateway", "127.0.0.9", "--dhcp", "on"],
        )
        self.assertEqual(orvanap.missing_settings(CAPABILITIES_2_0, changes), [])

    def test_setting_the_firmware_lacks_is_a_change_and_named(self):
        older = dict(self.SHOWN, name=None, gateway=None)
        changes = orvanap.settings_changes(older, dict(name="AP-2", ssid="orvan-4"))
        self.assertEqual(orvanap.missing_settings(CAPABILITIES_1_3, changes), ["name"])
        # A setting the firmware shows but cannot switch is named as well.
        changes = orvanap.settings_changes(self.SHOWN, dict(ssid_broadcast=False))
        self.assertEqual(
            orvanap.missing_settings(CAPABILITIES_1_4B, changes), ["ssid_broadcast"]
        )

    def test_privacy_is_compared_by_mode_and_default_key(self):
        wep64 = {"wep": "64", "default_key": 2}
        wep128 = {"wep": "128", "default_key": 1}
        for case, current, mode, key, update, write in [
            ("off stays off", {"wep": "off", "default_key": 3}, "off", None, "on_change", False),
            ("off from 64", wep64, "off", None, "on_change", True),
            ("same mode and key", wep64, "64", 2, "on_change", False),
            ("same mode, key not given", wep64, "64", None, "on_change", False),
            ("another default key", wep64, "64", 3, "on_change", True),
            ("keys always", wep64, "64", 2, "always", True),
            ("64 to 128", wep64, "128", None, "on_change", True),
            ("128 stays", wep128, "128", None, "on_change", False),
            ("128 with another key read", {"wep": "128", "default_key": 2}, "128", None,
             "on_change", True),
            ("unknown mode", {"wep": None, "default_key": 1}, "64", None, "on_change", True),
        ]:
            with self.subTest(case=case):
                self.assertEqual(orvanap.privacy_needs_write(current, mode, key, update), write)

    def test_backup_diff_hides_the_password(self):
        old = b'[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = "fy~t|u"\n'
        new = b'[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = "gz\x7fu}v"\n'
        self.assertEqual(
            orvanap.backup_diff_text(old),
            '[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = (hidden)\n',
        )
        self.assertTrue(
            orvanap.backup_diff_text(new, old).endswith("Community_String = (hidden, changed)\n")
        )
        self.assertTrue(orvanap.backup_diff_text(old, old).endswith("Community_String = (hidden)\n"))

    def test_backup_values_are_read_as_orvanap_cli_reads_them(self):
        data = (
            b'[Brisca Backup Configuration]\r\n; a comment\r\nSSID = "say "hi""\r\n'
            b'SSID = "second"\r\nChannel=  "6"  \r\nAP_Name = unquoted\r\nno value line\r\n'
        )
        self.assertEqual(
            orvanap.backup_values(data), {"SSID": 'say "hi"', "Channel": "6", "AP_Name": None}
        )

    def test_restore_compares_what_the_file_holds(self):
        current = BACKUP.encode("latin-1")

        def changed(old, new):
            return BACKUP.replace(old, new).encode("latin-1")

        table_kept = BACKUP.replace('1 = "00-90-D1-00-00-0A"\r\n', "").replace(
            'MAC_Table_Number = "1"', 'MAC_Table_Number = "0"'
        )
        for case, wanted, differences in [
            ("the same", current, []),
            ("another SSID", changed('"office"', '"hall"'), ["SSID"]),
            ("spelt otherwise", changed('"6"', '"06"').replace(b'"127.0.0.6"', b'"127.0.0.006"')
             .replace(b'"00-90-D1-00-00-0A"', b'"0090d100000a"'), []),
            ("a name of digits is text", changed('"HALL"', '"0123"'), ["AP_Name"]),
            ("another password", changed('"\\qtf"', '"\\qtg"'), ["Community_String"]),
            ("a key left out is kept", changed('SSID = "office"\r\n', ""), []),
            ("table size 0 keeps the table", table_kept.encode("latin-1"), []),
            ("another table", changed('"00-90-D1-00-00-0A"', '"00-90-D1-00-00-0B"'), ["1"]),
        ]:
            with self.subTest(case=case):
                self.assertEqual(orvanap.restore_differences(wanted, current), differences)


def plan(changes=True, writable=True, items=(), flags=("restart",)):
    """A plan as orvanap-cli --dry-run --json prints it."""
    return {"address": "127.0.0.6", "mac": "00:90:D1:00:00:06", "name": "AP-6",
            "operation": "settings", "changes": changes, "writable": writable,
            "items": list(items), "flags": list(flags)}


CHANNEL_ITEM = {"key": "Channel", "current": "6", "new": "11", "changed": True}
PASSWORD_ITEM = {"key": "Password", "secret": True, "changed": True}
SSID_KEPT = {"key": "SSID", "current": "a", "new": "a", "changed": False, "refused": "kept_as_is"}


class PlanTest(unittest.TestCase):
    def test_diff_shows_what_changes_and_hides_secrets(self):
        diff = orvanap.plan_diff(plan(items=[CHANNEL_ITEM, PASSWORD_ITEM, SSID_KEPT]))
        self.assertEqual(diff["before"], {"Channel": "6", "Password": "(hidden)"})
        self.assertEqual(diff["after"], {"Channel": "11", "Password": "(hidden, changed)"})

    def test_refused_items_name_their_key_and_reason_but_kept_ones_do_not_block(self):
        refused = dict(CHANNEL_ITEM, refused="channel_outside_domain")
        unknown = {"key": "WEP", "current": "off", "new": "128", "changed": True,
                   "refused": "a_new_code"}
        shown = plan(writable=False, items=[refused, SSID_KEPT, unknown])
        self.assertEqual(orvanap.refused_items(shown),
                         [("Channel", "channel_outside_domain"), ("WEP", "a_new_code")])
        self.assertEqual(
            orvanap.refused_message(shown),
            "Nothing can be written to 127.0.0.6: Channel: the channel is outside the access "
            "point's regulatory domain; WEP: a_new_code.",
        )

    def test_write_result_keeps_the_plan_the_read_back_and_the_snapshot(self):
        written = {"address": "127.0.0.6", "restarted": True, "plan": plan(items=[CHANNEL_ITEM]),
                   "verify": {"result": "verified", "not_taken": []}, "snapshot": "/s.cfg"}
        result = orvanap.write_result(written)
        self.assertEqual(sorted(result), ["diff", "plan", "snapshot", "verify"])
        self.assertEqual(result["diff"]["after"], {"Channel": "11"})
        self.assertEqual(orvanap.write_result({"restarted": True}), {})


@NEEDS_ANSIBLE
class ModuleTest(unittest.TestCase):
    """The modules' decisions: which orvanap-cli runs they make, in which order, and what
    they report, against the scripted stand-in."""

    SHOW = {"address": "127.0.0.6", "firmware": "2.0", "ssid": "orvan",
            "capabilities": CAPABILITIES_2_0}

    def setUp(self):
        self.fake = FakeCliFolder()

    def tearDown(self):
        self.fake.close()

    def run_module(self, name, rules, **args):
        """The module's result (with "failed" set when it failed) and the runs it made."""
        from ansible.module_utils import basic
        from ansible.module_utils.common.text.converters import to_bytes

        self.fake.set_rules(rules)
        module_args = dict(address="127.0.0.6", cli_path=self.fake.cli, port=16100)
        module_args.update(args)
        module_args = dict((key, value) for key, value in module_args.items() if value is not None)
        module_args["_ansible_no_log"] = True
        basic._ANSIBLE_ARGS = to_bytes(json.dumps({"ANSIBLE_MODULE_ARGS": module_args}))
        result = {}

        def exit_json(_module, **kwargs):
            result.update(kwargs)
            raise Exited()

        def fail_json(_module, **kwargs):
            result.update(kwargs, failed=True)
            raise Exited()

        module = importlib.import_module("ansible_collections.orvan.orvanap.plugins.modules." + name)
        saved = basic.AnsibleModule.exit_json, basic.AnsibleModule.fail_json
        basic.AnsibleModule.exit_json, basic.AnsibleModule.fail_json = exit_json, fail_json
        try:
            with self.assertRaises(Exited):
                module.main()
        finally:
            basic.AnsibleModule.exit_json, basic.AnsibleModule.fail_json = saved
            basic._ANSIBLE_ARGS = None
        return result, [(call["command"], call["password"]) for call in self.fake.calls()]

    def test_password_tries_the_current_password_first(self):
        show = {"command": "show", "stdout": self.SHOW}
        planned = {"command": "passwd", "dry_run": True,
                   "stdout": plan(items=[PASSWORD_ITEM], flags=["password_changed"])}
        refused = {"command": "show", "password": "old-pw", "status": 3}
        dropped = {"command": "show", "password": "old-pw", "status": 4}
        neither = {"command": "show", "status": 4}
        for case, rules, check, changed, calls in [
            ("current opens: changed", [show], False, True,
             [("show", "old-pw"), ("passwd", "old-pw")]),
            ("current opens, check mode", [show, planned], True, True,
             [("show", "old-pw"), ("passwd", "old-pw")]),
            ("current refused, new opens", [refused, show], False, False,
             [("show", "old-pw"), ("show", "new-pw")]),
            ("current dropped, new opens", [dropped, show], False, False,
             [("show", "old-pw"), ("show", "new-pw")]),
        ]:
            with self.subTest(case=case):
                result, made = self.run_module(
                    "orvanap_password", rules, password="old-pw", new_password="new-pw",
                    _ansible_check_mode=check,
                )
                self.assertNotIn("failed", result)
                self.assertEqual(result["changed"], changed)
                self.assertEqual(made, calls)
        with self.subTest(case="neither opens"):
            result, made = self.run_module(
                "orvanap_password", [dropped, neither], password="old-pw", new_password="new-pw"
            )
            self.assertTrue(result["failed"])
            self.assertEqual((result["rc"], result["status"]), (4, "no_answer"))
            self.assertEqual(made, [("show", "old-pw"), ("show", "new-pw")])

    def test_password_opened_with_the_new_one_already_is_ok(self):
        path = self.fake.path("ap.pass")
        with open(path, "w") as file:
            file.write("same-pw\r\nsecond line\n")
        result, made = self.run_module(
            "orvanap_password", [{"command": "show", "stdout": self.SHOW}],
            password_file=path, new_password="same-pw",
        )
        self.assertFalse(result["changed"])
        self.assertEqual([call[0] for call in made], ["show"])

    def test_restart_and_factory_defaults_always_change(self):
        for name, command, extra in [
            ("orvanap_restart", "reset", []),
            ("orvanap_factory_defaults", "defaults", ["--yes"]),
        ]:
            reset_plan = plan(items=[{"key": "Factory_Defaults", "current": "", "new": "",
                                      "changed": True}], flags=["factory_reset", "restart"])
            rules = [{"command": "show", "stdout": self.SHOW},
                     {"command": command, "dry_run": True, "stdout": reset_plan},
                     {"command": command, "stdout": {"restarted": True, "defaults_loaded": True}}]
            with self.subTest(module=name, mode="check"):
                result, made = self.run_module(name, rules, _ansible_check_mode=True)
                self.assertTrue(result["changed"])
                # A restart has no plan; factory defaults are planned by orvanap-cli.
                self.assertEqual([call[0] for call in made],
                                 ["show"] if command == "reset" else [command])
                if command == "defaults":
                    self.assertIn("--dry-run", self.fake.calls()[0]["argv"])
                    self.assertEqual(result["plan"]["flags"], ["factory_reset", "restart"])
            for run in (1, 2):
                with self.subTest(module=name, run=run):
                    result, made = self.run_module(name, rules)
                    self.assertTrue(result["changed"])
                    self.assertEqual([call[0] for call in made], [command])
                    argv = self.fake.calls()[0]["argv"]
                    self.assertEqual(argv[argv.index(command):], [command, "127.0.0.6"] + extra)
            with self.subTest(module=name, mode="refused"):
                result, made = self.run_module(
                    name, [{"command": command, "status": 3}, {"command": "show", "status": 3}]
                )
                self.assertTrue(result["failed"])
                self.assertEqual(result["status"], "password_refused")
        # The diff of factory defaults (the loop's last rules): the settings now, each going
        # back to the factory's.
        for check in (True, False):
            with self.subTest(module="orvanap_factory_defaults", diff=True, check=check):
                result, made = self.run_module("orvanap_factory_defaults", rules,
                                               _ansible_check_mode=check, _ansible_diff=True)
                self.assertEqual([call[0] for call in made], ["show", "defaults"])
                diff = result["diff"]
                self.assertEqual((diff["before"]["ssid"], diff["after"]["ssid"]),
                                 ("orvan", "(factory default)"))
                self.assertEqual(diff["after"]["password"], "(hidden, factory default)")
                self.assertEqual(set(diff["before"]), set(diff["after"]))

    def test_upgrade_sends_what_the_versions_and_options_allow(self):
        image = self.fake.path("fw.rom")

        def show(version, action, sent_with, loses_protection=False):
            upgrade = {"image_version": version, "action": action, "sent_with": sent_with,
                       "loses_protection": loses_protection}
            capabilities = dict(CAPABILITIES_2_0, upgrade=upgrade)
            return {"command": "show", "stdout": dict(self.SHOW, capabilities=capabilities)}

        newer = show("2.1", "send", None)
        same = show("2.0", "skip", "force")
        older = show("1.3", "refuse", "allow_downgrade", True)
        sent = {"command": "upgrade", "stdout": {"bytes": 35}}
        for case, shown, args, upgrade_flags, changed in [
            ("newer", newer, {}, [], True),
            ("the same", same, {}, None, False),
            ("the same, forced", same, {"force": True}, ["--force"], True),
            ("older, allowed", older, {"allow_downgrade": True}, ["--allow-downgrade"], True),
        ]:
            with self.subTest(case=case):
                result, made = self.run_module("orvanap_upgrade", [shown, sent], image=image, **args)
                self.assertNotIn("failed", result)
                self.assertEqual(result["changed"], changed)
                # orvanap-cli is asked about the image, never the module's own reading.
                argv = self.fake.calls()[0]["argv"]
                self.assertEqual(argv[argv.index("show"):], ["show", "127.0.0.6", "--image", image])
                upgrades = [call for call in self.fake.calls() if call["command"] == "upgrade"]
                if upgrade_flags is None:
                    self.assertEqual(upgrades, [])
                else:
                    argv = upgrades[0]["argv"]
                    self.assertEqual(argv[argv.index(image) + 3:], upgrade_flags)
        for check in (False, True):
            with self.subTest(case="older, not allowed", check=check):
                result, made = self.run_module(
                    "orvanap_upgrade", [older, sent], image=image, _ansible_check_mode=check
                )
                self.assertTrue(result["failed"])
                self.assertIn("firmware 1.3, older than the firmware 2.0 the access point runs", result["msg"])
                self.assertIn("no password and no MAC access control", result["msg"])
                self.assertEqual([call[0] for call in made], ["show"])
        with self.subTest(case="refused by orvanap-cli"):
            refusal = {"command": "upgrade", "status": 2,
                       "stderr": "orvanap-cli: The image is not valid for this access point.\n"}
            result, made = self.run_module("orvanap_upgrade", [newer, refusal], image=image)
            self.assertTrue(result["failed"])
            self.assertEqual(result["msg"], "The image is not valid for this access point.")
            self.assertEqual(result["rc"], 2)
        with self.subTest(case="image refused by show"):
            refusal = {"command": "show", "status": 2,
                       "stderr": "orvanap-cli: This is no firmware image for these access points: "
                                 "it holds no firmware version text.\n"}
            result, made = self.run_module("orvanap_upgrade", [refusal], image=image)
            self.assertTrue(result["failed"])
            self.assertEqual(result["status"], "usage")
            self.assertIn("holds no firmware version text", result["msg"])
            self.assertEqual([call[0] for call in made], ["show"])

    def test_firmware_gates_are_orvanap_cli_s(self):
        older = dict(self.SHOW, firmware="1.3", capabilities=CAPABILITIES_1_3)
        with self.subTest(module="orvanap_password"):
            result, made = self.run_module(
                "orvanap_password", [{"command": "show", "stdout": older}],
                password="old-pw", new_password="new-pw",
            )
            self.assertTrue(result["failed"])
            self.assertIn("firmware 1.3, which cannot have a password", result["msg"])
            self.assertEqual([call[0] for call in made], ["show"])
        with self.subTest(module="orvanap_settings"):
            shown = dict(self.SHOW, ssid_broadcast=True, capabilities=CAPABILITIES_1_4B)
            result, made = self.run_module(
                "orvanap_settings", [{"command": "show", "stdout": shown}],
                password="pw", ssid_broadcast=False, _ansible_check_mode=True,
            )
            self.assertTrue(result["failed"])
            self.assertIn("does not have ssid_broadcast", result["msg"])
        with self.subTest(case="orvanap-cli without capabilities"):
            result, made = self.run_module(
                "orvanap_password", [{"command": "show", "stdout": {"firmware": "2.0"}}],
                password="old-pw", new_password="new-pw",
            )
            self.assertTrue(result["failed"])
            self.assertIn("older than this collection", result["msg"])
            self.assertEqual([call[0] for call in made], ["show"])

    def test_mac_table_room_is_orvanap_cli_s(self):
        listed = {"command": "mac", "stdout": {"mac_filter": False, "entries": [A, B]}}
        small = dict(CAPABILITIES_2_0, mac_entries_max=3)
        shown = {"command": "show", "stdout": dict(self.SHOW, capabilities=small)}
        result, made = self.run_module(
            "orvanap_mac", [listed, shown], password="pw", entries=[C, D],
            _ansible_check_mode=True,
        )
        self.assertTrue(result["failed"])
        self.assertIn("holds at most 3 addresses; this change would leave 4", result["msg"])
        planned = {"command": "mac", "dry_run": True, "stdout": plan(
            items=[{"key": "MAC_Table", "current": A + " " + B, "new": A + " " + B + " " + C,
                    "changed": True}])}
        result, made = self.run_module(
            "orvanap_mac", [planned, listed, shown], password="pw", entries=[C],
            _ansible_check_mode=True,
        )
        self.assertNotIn("failed", result)
        self.assertEqual(result["steps"], ["add " + C])
        self.assertEqual(result["plans"], [planned["stdout"]])
        mac_runs = [call["argv"] for call in self.fake.calls() if call["command"] == "mac"]
        self.assertEqual([("--dry-run" in argv) for argv in mac_runs], [False, True])

    def test_restore_writes_only_a_file_that_differs(self):
        src = self.fake.path("saved.cfg")
        with open(src, "w", newline="") as file:
            file.write(BACKUP)
        same = {"command": "backup", "file_text": BACKUP}
        other = {"command": "backup", "file_text": BACKUP.replace("office", "elsewhere")}
        restored = {"command": "restore", "stdout": {"kept": [], "restarted": True}}
        planned = {"command": "restore", "dry_run": True, "stdout": plan(items=[
            {"key": "SSID", "current": "elsewhere", "new": "office", "changed": True}])}
        restored = [planned, restored]
        for case, rules, args, changed, tail in [
            ("the same", [same] + restored, {}, False, None),
            ("differs", [other] + restored, {}, True, ["restore", "127.0.0.6", src]),
            ("differs, confirmed", [other] + restored, {"confirm": True}, True,
             ["restore", "127.0.0.6", src, "--yes"]),
            ("differs, check mode", [other] + restored, {"_ansible_check_mode": True}, True,
             ["restore", "127.0.0.6", src, "--dry-run"]),
        ]:
            with self.subTest(case=case):
                result, made = self.run_module("orvanap_restore", rules, src=src, **args)
                self.assertNotIn("failed", result)
                self.assertEqual(result["changed"], changed)
                self.assertEqual(result["differences"], ["SSID"] if changed else [])
                restores = [call for call in self.fake.calls() if call["command"] == "restore"]
                if tail is None:
                    self.assertEqual(restores, [])
                else:
                    argv = restores[0]["argv"]
                    self.assertEqual(argv[argv.index("restore"):], tail)
                    self.assertEqual(result["restarted"], "--dry-run" not in tail)
                self.assertIn("Community_String = (hidden)", result["diff"]["after"])

    def test_check_mode_is_orvanap_cli_s_plan(self):
        show = {"command": "show", "stdout": dict(self.SHOW, channel=6)}
        for case, shown_plan, failed, changed in [
            ("writes", plan(items=[CHANNEL_ITEM]), False, True),
            ("nothing to write after all", plan(changes=False), False, False),
            ("refused", plan(writable=False, items=[dict(CHANNEL_ITEM,
                                                         refused="channel_outside_domain")]),
             True, None),
        ]:
            with self.subTest(case=case):
                rules = [show, {"command": "set", "dry_run": True, "stdout": shown_plan},
                         {"command": "set", "stdout": {"restarted": True}}]
                result, made = self.run_module("orvanap_settings", rules, password="pw",
                                               channel=11, _ansible_check_mode=True)
                # Only the dry run: nothing is written in check mode.
                sets = [call["argv"] for call in self.fake.calls() if call["command"] == "set"]
                self.assertEqual(len(sets), 1)
                self.assertEqual(sets[0][sets[0].index("set"):],
                                 ["set", "127.0.0.6", "--channel", "11", "--dry-run"])
                self.assertEqual(result.get("failed", False), failed)
                self.assertEqual(result["plan"], shown_plan)
                if failed:
                    self.assertIn("Channel: the channel is outside", result["msg"])
                else:
                    self.assertEqual(result["changed"], changed)
                    self.assertEqual(result["diff"], orvanap.plan_diff(shown_plan))
        with self.subTest(case="a real run returns the plan and the read-back"):
            written = {"restarted": True, "plan": plan(items=[CHANNEL_ITEM]),
                       "verify": {"result": "verified", "not_taken": []}, "snapshot": "/j.cfg"}
            result, made = self.run_module(
                "orvanap_settings", [show, {"command": "set", "stdout": written}],
                password="pw", channel=11)
            self.assertTrue(result["changed"])
            self.assertEqual(result["verify"]["result"], "verified")
            self.assertEqual(result["snapshot"], "/j.cfg")
            self.assertEqual(result["diff"]["after"], {"Channel": "11"})

    def test_every_failure_has_a_code_its_exit_status_and_a_message(self):
        older = dict(self.SHOW, firmware="1.3", capabilities=CAPABILITIES_1_3)
        downgrade = {"image_version": "1.3", "action": "refuse", "sent_with": "allow_downgrade"}
        shown_image = dict(self.SHOW, capabilities=dict(CAPABILITIES_2_0, upgrade=downgrade))
        refused = plan(writable=False,
                       items=[dict(CHANNEL_ITEM, refused="channel_outside_domain")])
        show = {"command": "show", "stdout": self.SHOW}
        documented = " ".join(documentation(FRAGMENT, "CLI")["notes"])
        for case, name, rules, args, error, rc in [
            ("several addresses", "orvanap_restart", [], {"address": "127.0.0.3,127.0.0.4"},
             "usage", 2),
            ("options that clash", "orvanap_privacy", [], {"mode": "off", "default_key": 2},
             "usage", 2),
            ("no orvanap-cli", "orvanap_facts", [], {"cli_path": self.fake.path("none")},
             "cli_not_found", 127),
            ("orvanap-cli's code", "orvanap_facts",
             [{"command": "show", "status": 4, "error": "no_answer_with_password"}], {},
             "no_answer_with_password", 4),
            ("orvanap-cli without a code", "orvanap_restart", [{"command": "reset", "status": 3}],
             {}, "password_refused", 3),
            ("firmware without a password", "orvanap_password",
             [{"command": "show", "stdout": older}], {"new_password": "new-pw"},
             "needs_other_firmware", 2),
            ("older image", "orvanap_upgrade", [{"command": "show", "stdout": shown_image}],
             {"image": self.fake.path("fw.rom")}, "image_older_firmware", 2),
            ("refused plan", "orvanap_settings",
             [show, {"command": "set", "dry_run": True, "stdout": refused}],
             {"channel": 11, "_ansible_check_mode": True}, "plan_refused", 2),
            ("older orvanap-cli", "orvanap_settings",
             [{"command": "show", "stdout": {"firmware": "2.0"}}], {"channel": 11},
             "cli_not_understood", 1),
        ]:
            with self.subTest(case=case):
                result, made = self.run_module(name, rules, **args)
                self.assertTrue(result["failed"])
                self.assertTrue(result["msg"])
                self.assertEqual((result["error"], result["rc"]), (error, rc))
                self.assertEqual(result["status"], orvanap.EXIT_STATUS_NAMES.get(rc, "failed"))
                self.assertIn("C(%s)" % error, documented)

    def test_one_access_point_only(self):
        result, made = self.run_module("orvanap_restart", [], address="127.0.0.3,127.0.0.4")
        self.assertTrue(result["failed"])
        self.assertEqual(result["status"], "usage")
        self.assertEqual(made, [])

    def test_discovery_returns_the_access_points_and_sets_no_facts(self):
        found = [{"ip": "127.0.0.3"}, {"ip": "127.0.0.4"}]
        result, made = self.run_module(
            "orvanap_discovery_info", [{"command": "discover", "stdout": found}],
            address=None, discovery_address="127.255.255.255", polls=2,
        )
        self.assertEqual(result["access_points"], found)
        self.assertNotIn("ansible_facts", result)
        self.assertFalse(result["changed"])
        argv = self.fake.calls()[0]["argv"]
        self.assertEqual(argv[argv.index("--discovery-address") + 1], "127.255.255.255")
        self.assertEqual(argv[-3:], ["discover", "--polls", "2"])


def documentation(path, name="DOCUMENTATION"):
    import yaml

    with open(path) as file:
        tree = ast.parse(file.read())
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and getattr(node.targets[0], "id", "") == name:
            return yaml.safe_load(node.value.value)
    return {}


FRAGMENT = os.path.join(COLLECTION, "plugins", "doc_fragments", "orvanap.py")


def documented_options(path):
    """A module's options as its documentation states them, its fragments' merged in."""
    doc = documentation(path)
    options = {}
    for fragment in doc.get("extends_documentation_fragment", []):
        if fragment == "orvan.orvanap.orvanap":
            options.update(documentation(FRAGMENT)["options"])
        elif fragment == "orvan.orvanap.orvanap.cli":
            options.update(documentation(FRAGMENT, "CLI")["options"])
    for name, option in doc.get("options", {}).items():
        options[name] = dict(options.get(name, {}), **option)
    return options


def python_files():
    for folder, dummy_folders, files in os.walk(COLLECTION):
        for name in sorted(files):
            if name.endswith(".py"):
                yield os.path.join(folder, name)


class DocumentationTest(unittest.TestCase):
    @NEEDS_ANSIBLE
    def test_options_match_the_argument_specs(self):
        folder = os.path.join(COLLECTION, "plugins", "modules")
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".py"):
                continue
            module = "ansible_collections.orvan.orvanap.plugins.modules." + name[:-3]
            arguments = importlib.import_module(module).ARGUMENT_SPEC
            options = documented_options(os.path.join(folder, name))
            with self.subTest(module=name):
                self.assertEqual(sorted(options), sorted(arguments))
                for option, argument in arguments.items():
                    documented = options[option]
                    for key, default in [
                        ("type", "str"),
                        ("required", False),
                        ("default", None),
                        ("choices", None),
                        ("elements", None),
                        ("aliases", None),
                    ]:
                        self.assertEqual(
                            documented.get(key, default), argument.get(key, default),
                            "%s: %s" % (option, key),
                        )

    @NEEDS_ANSIBLE
    def test_failures_end_in_one_helper_with_documented_codes(self):
        notes = " ".join(documentation(FRAGMENT, "CLI")["notes"])
        with open(os.path.join(COLLECTION, "README.md")) as file:
            readme = file.read()
        for code, rc in orvanap.MODULE_FAILURES.items():
            with self.subTest(code=code):
                self.assertIn("C(%s) (I(rc) %d)" % (code, rc), notes)
                self.assertIn("| `%s` | %d |" % (code, rc), readme)
        for path in python_files():
            with open(path) as file:
                tree = ast.parse(file.read())
            for function in ast.walk(tree):
                if not isinstance(function, ast.FunctionDef):
                    continue
                for call in ast.walk(function):
                    if not isinstance(call, ast.Call):
                        continue
                    name = getattr(call.func, "attr", getattr(call.func, "id", None))
                    where = "%s: %s" % (os.path.relpath(path, COLLECTION), function.name)
                    if name == "fail_json":
                        self.assertEqual(function.name, "fail", where)
                    # fail(module, msg, CODE) and cli.fail_found(msg, CODE) take the table's.
                    position = {"fail": 2, "fail_found": 1}.get(name)
                    if position is not None and len(call.args) > position:
                        code = call.args[position]
                        if isinstance(code, ast.Constant):
                            self.assertIn(code.value, orvanap.MODULE_FAILURES, where)

    def test_every_python_file_states_its_licence(self):
        for path in python_files():
            with self.subTest(file=os.path.relpath(path, COLLECTION)):
                with open(path) as file:
                    head = file.read().split("\n")[:8]
                self.assertIn(
                    "# GNU General Public License v3.0+ (see COPYING or "
                    "https://www.gnu.org/licenses/gpl-3.0.txt)", head,
                )
                self.assertIn("# SPDX-License-Identifier: GPL-3.0-or-later", head)
                self.assertTrue(any(line.startswith("# Copyright: ") for line in head))

    @NEEDS_ANSIBLE
    def test_changelog_has_this_version_and_every_module(self):
        import yaml

        with open(os.path.join(COLLECTION, "galaxy.yml")) as file:
            version = str(yaml.safe_load(file)["version"])
        with open(os.path.join(COLLECTION, "changelogs", "changelog.yaml")) as file:
            releases = yaml.safe_load(file)["releases"]
        self.assertIn(version, releases, "changelogs/changelog.yaml has no release %s" % version)
        listed = set()
        for release in releases.values():
            listed.update(module["name"] for module in release.get("modules", []))
        modules = set(name[:-3] for name in os.listdir(os.path.join(COLLECTION, "plugins", "modules"))
                      if name.endswith(".py"))
        self.assertEqual(listed, modules)
        with open(os.path.join(COLLECTION, "CHANGELOG.rst")) as file:
            self.assertIn("\nv%s\n" % version, file.read())


if __name__ == "__main__":
    unittest.main()
