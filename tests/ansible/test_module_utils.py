# The collection's shared code without a network: how orvanap-cli is run (secrets, exit
# statuses) against a stand-in program, the comparisons behind idempotence, and the modules'
# documentation against their argument specs.

import ast
import importlib
import importlib.util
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


class CFailed(Exception):
    pass


class CFakeModule:
    """What COrvanCli uses of AnsibleModule: the parameters and fail_json."""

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
        self.m_failure = None

    def fail_json(self, **kwargs):
        self.m_failure = kwargs
        raise CFailed(kwargs["msg"])


# Stands in for orvanap-cli: reports its arguments, the password in its environment and
# what the secret files it was given look like; FAKE_STATUS makes it fail as the real one.
FAKE_CLI = textwrap.dedent(
    """\
    #!%s
    import json, os, stat, sys
    status = int(os.environ.get("FAKE_STATUS", "0"))
    if status:
        sys.stderr.write("orvanap-cli: It went wrong.\\n(the detail)\\n")
        sys.exit(status)
    files = {}
    for i, arg in enumerate(sys.argv):
        if arg.endswith("-file") and arg != "--password-file":
            path = sys.argv[i + 1]
            files[arg] = {
                "content": open(path).read(),
                "mode": stat.S_IMODE(os.stat(path).st_mode),
                "folder_mode": stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode),
                "path": path,
            }
    print(json.dumps({"argv": sys.argv[1:], "password": os.environ.get("ORVANAP_PASSWORD"),
                      "files": files}))
    """
    % sys.executable
)


class CCliRunTest(unittest.TestCase):
    def setUp(self):
        self.m_folder = tempfile.TemporaryDirectory()
        self.m_strCli = os.path.join(self.m_folder.name, "orvanap-cli")
        with open(self.m_strCli, "w") as file:
            file.write(FAKE_CLI)
        os.chmod(self.m_strCli, 0o700)
        self.m_savedEnvironment = dict(os.environ)
        os.environ.pop("ORVANAP_PASSWORD", None)
        os.environ.pop("FAKE_STATUS", None)

    def tearDown(self):
        os.environ.clear()
        os.environ.update(self.m_savedEnvironment)
        self.m_folder.cleanup()

    def testPasswordGoesInTheEnvironmentAndSecretsInPrivateFiles(self):
        module = CFakeModule(cli_path=self.m_strCli, password="s3cret-pw")
        with orvanap.COrvanCli(module) as cli:
            strPhraseFile = cli.SecretFile("a pass phrase")
            report = cli.Run(["wep", "127.0.0.4", "64", "--passphrase-file", strPhraseFile])
        self.assertEqual(
            report["argv"],
            ["--json", "--port", "16100", "--tftp-port", "16101", "wep", "127.0.0.4", "64",
             "--passphrase-file", strPhraseFile],
        )
        self.assertEqual(report["password"], "s3cret-pw")
        phrase = report["files"]["--passphrase-file"]
        self.assertEqual(phrase["content"], "a pass phrase\n")
        self.assertEqual(phrase["mode"], 0o600)
        self.assertEqual(phrase["folder_mode"], 0o700)
        self.assertFalse(os.path.exists(os.path.dirname(phrase["path"])))

    def testAnotherPasswordTriedReplacesThePasswordFile(self):
        module = CFakeModule(cli_path=self.m_strCli, password_file="/etc/orvanap/ap.pass")
        with orvanap.COrvanCli(module) as cli:
            self.assertIn("--password-file", cli.Run(["show", "127.0.0.4"])["argv"])
            tried = cli.Run(["show", "127.0.0.4"], strPassword="new-pw")
        self.assertNotIn("--password-file", tried["argv"])
        self.assertEqual(tried["password"], "new-pw")

    def testFailureCarriesTheMessageAndExitStatus(self):
        statuses = [(1, "failed"), (2, "usage"), (3, "password_refused"), (4, "no_answer")]
        for nStatus, strName in statuses:
            with self.subTest(status=nStatus):
                os.environ["FAKE_STATUS"] = str(nStatus)
                module = CFakeModule(cli_path=self.m_strCli)
                with orvanap.COrvanCli(module) as cli:
                    strFile = cli.SecretFile("new password")
                    with self.assertRaises(CFailed):
                        cli.RunOrFail(["passwd", "127.0.0.4", "--new-password-file", strFile])
                self.assertEqual(module.m_failure["msg"], "It went wrong. (the detail)")
                self.assertEqual(module.m_failure["rc"], nStatus)
                self.assertEqual(module.m_failure["status"], strName)
                self.assertFalse(os.path.exists(strFile))

    def testMissingProgramIsNamed(self):
        strMissing = os.path.join(self.m_folder.name, "no-such-cli")
        with orvanap.COrvanCli(CFakeModule(cli_path=strMissing)) as cli:
            with self.assertRaises(orvanap.CCliError) as raised:
                cli.Run(["show", "127.0.0.4"])
        self.assertIn(strMissing, raised.exception.m_strMessage)
        self.assertIsNone(raised.exception.m_nStatus)


class CMacTableTest(unittest.TestCase):
    def testAddressForms(self):
        for strText, strExpected in [
            ("0090d1000102", "00-90-D1-00-01-02"),
            ("00-90-D1-00-01-02", "00-90-D1-00-01-02"),
            ("00:90:d1:00:01:02", "00-90-D1-00-01-02"),
            ("00-90:D1-00-01-02", None),  # one separator throughout
            ("0090D10001", None),
            ("0090D100010G", None),
            ("00-90-D1-00-01-020", None),
        ]:
            with self.subTest(text=strText):
                self.assertEqual(orvanap.CanonicalMac(strText), strExpected)

    def testWantedTable(self):
        self.assertEqual(orvanap.WantedMacTable([C, A], [B, A], "present"), [A, B, C])
        self.assertEqual(orvanap.WantedMacTable([C, A], [A, D], "absent"), [C])
        self.assertEqual(orvanap.WantedMacTable([C, A], [D, B, D], "exact"), [B, D])

    def testPlansKeepStationsThatStayAbleToAssociate(self):
        full = ["00-00-00-00-00-%02X" % i for i in range(64)]
        for strCase, bNow, tableNow, bWanted, tableWanted, steps, bEmpty in [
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
            with self.subTest(case=strCase):
                self.assertEqual(
                    orvanap.PlanMacChanges(bNow, tableNow, bWanted, tableWanted), (steps, bEmpty)
                )

    def testStepArguments(self):
        self.assertEqual(
            orvanap.MacStepArguments("127.0.0.4", ("add", [A, B]), True),
            ["mac", "127.0.0.4", "add", A, B, "--yes"],
        )
        self.assertEqual(
            orvanap.MacStepArguments("127.0.0.4", ("filter", "off"), False),
            ["mac", "127.0.0.4", "filter", "off"],
        )


class CVersionTest(unittest.TestCase):
    def testImageVersionIsTheFirstCompleteTextBeforeTheTrailer(self):
        text = b"802.11 AP, Ver. 2.1"
        for strCase, data, expected in [
            ("plain", b"\x00" * 40 + text + b"\x00" * 10 + b"\x12\x34", (2, 1)),
            ("first of two", b"802.11gAPxxVerxx1.4 " + text + b"\xff\xff", (1, 4)),
            ("digits needed", b"802.11 AP, Ver. x.1" + text + b"\x00\x00", (2, 1)),
            ("minor in the trailer", b"\x00" * 4 + text[:-1] + b"1\x00", None),
            ("none", b"\x00" * 100, None),
            ("empty", b"", None),
        ]:
            with self.subTest(case=strCase):
                self.assertEqual(orvanap.ImageVersion(data), expected)

    def testFirmwareVersions(self):
        for strText, version, bOwnPassword in [
            ("1.4b.2", (1, 4), True),
            ("2.0", (2, 0), True),
            ("1.3", (1, 3), False),
            ("", None, False),
            (None, None, False),
        ]:
            with self.subTest(text=strText):
                self.assertEqual(orvanap.FirmwareVersion(strText), version)
                self.assertEqual(orvanap.HasOwnPassword(strText), bOwnPassword)

    def testUpgradeActionFollowsOrvanapCli(self):
        SEND, INSTALLED, REFUSED = (
            orvanap.UPGRADE_SEND, orvanap.UPGRADE_INSTALLED, orvanap.UPGRADE_REFUSED)
        # Firmware, image; then without leave, with allow_downgrade, with force.
        for strFirmware, image, expected in [
            ("2.0", (2, 1), (SEND, SEND, SEND)),
            ("1.3", (2, 0), (SEND, SEND, SEND)),
            ("2.1", (2, 1), (INSTALLED, INSTALLED, SEND)),
            ("1.4b.2", (1, 4), (INSTALLED, INSTALLED, SEND)),
            ("2.0", (1, 9), (REFUSED, SEND, REFUSED)),
            ("2.0", (1, 3), (REFUSED, SEND, REFUSED)),
            ("", (1, 3), (SEND, SEND, SEND)),
        ]:
            with self.subTest(firmware=strFirmware, image=image):
                self.assertEqual(
                    (
                        orvanap.UpgradeAction(strFirmware, image),
                        orvanap.UpgradeAction(strFirmware, image, bAllowDowngrade=True),
                        orvanap.UpgradeAction(strFirmware, image, bForce=True),
                    ),
                    expected,
                )

    def testDowngradeMessageNamesBothVersionsAndTheLostProtection(self):
        self.assertEqual(
            orvanap.DowngradeMessage("2.0", (1, 9)),
            "The image holds firmware 1.9, older than the firmware 2.0 the access point runs. "
            "Nothing was sent: allow_downgrade sends it.",
        )
        strLost = orvanap.DowngradeMessage("1.4b.2", (1, 3))
        self.assertIn("older than the firmware 1.4b.2", strLost)
        self.assertIn("Firmware 1.3 has no password and no MAC access control", strLost)
        self.assertNotIn("no password", orvanap.DowngradeMessage("1.3", (1, 2)))


class CComparisonTest(unittest.TestCase):
    SHOWN = {
        "name": "AP-4", "ssid": "orvan-4", "channel": 11, "rts_threshold": 2346,
        "ip": "127.0.0.4", "mask": "255.0.0.0", "gateway": "127.0.0.1", "dhcp": False,
        "ssid_broadcast": True,
    }

    def testOnlyDifferingSettingsAreWritten(self):
        wanted = dict(name="AP-4", ssid="office", channel=11, rts_threshold=None,
                      ip="127.000.0.4", gateway="127.0.0.9", dhcp=True, ssid_broadcast=True)
        changes = orvanap.SettingsChanges(self.SHOWN, wanted)
        self.assertEqual([change[0] for change in changes], ["ssid", "gateway", "dhcp"])
        self.assertEqual(
            orvanap.SetArguments(changes),
            ["--ssid", "office", "--gateway", "127.0.0.9", "--dhcp", "on"],
        )
        self.assertEqual(orvanap.MissingSettings(self.SHOWN, changes), [])

    def testSettingTheFirmwareLacksIsAChangeAndNamed(self):
        older = dict(self.SHOWN, name=None, gateway=None)
        changes = orvanap.SettingsChanges(older, dict(name="AP-2", ssid="orvan-4"))
        self.assertEqual(orvanap.MissingSettings(older, changes), ["name"])

    def testPrivacyIsComparedByModeAndDefaultKey(self):
        wep64 = {"wep": "64", "default_key": 2}
        wep128 = {"wep": "128", "default_key": 1}
        for strCase, current, strMode, nKey, strUpdate, bWrite in [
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
            with self.subTest(case=strCase):
                bNeeds = orvanap.PrivacyNeedsWrite(current, strMode, nKey, strUpdate)
                self.assertEqual(bNeeds, bWrite)

    def testBackupDiffHidesThePassword(self):
        old = b'[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = "fy~t|u"\n'
        new = b'[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = "gz\x7fu}v"\n'
        self.assertEqual(
            orvanap.BackupDiffText(old),
            '[Brisca Backup Configuration]\nSSID = "a"\nCommunity_String = (hidden)\n',
        )
        self.assertTrue(
            orvanap.BackupDiffText(new, old).endswith("Community_String = (hidden, changed)\n")
        )
        self.assertTrue(orvanap.BackupDiffText(old, old).endswith("Community_String = (hidden)\n"))


def DocumentedOptions(strPath):
    """A module's options as its documentation states them, its fragment's merged in."""
    import yaml

    def Documentation(strFile):
        with open(strFile) as file:
            tree = ast.parse(file.read())
        for node in ast.walk(tree):
            if isinstance(node, ast.Assign):
                if getattr(node.targets[0], "id", "") == "DOCUMENTATION":
                    return yaml.safe_load(node.value.value)
        return {}

    doc = Documentation(strPath)
    strFragment = os.path.join(COLLECTION, "plugins", "doc_fragments", "orvanap.py")
    options = Documentation(strFragment)["options"]
    for strName, option in doc.get("options", {}).items():
        options[strName] = dict(options.get(strName, {}), **option)
    return options


class CDocumentationTest(unittest.TestCase):
    def testOptionsMatchTheArgumentSpecs(self):
        for strNeeded in ("ansible.module_utils.basic", "yaml"):
            try:
                bFound = importlib.util.find_spec(strNeeded) is not None
            except ImportError:
                bFound = False
            if not bFound:
                self.skipTest("Ansible is not installed for %s" % sys.executable)

        folder = os.path.join(COLLECTION, "plugins", "modules")
        for strFile in sorted(os.listdir(folder)):
            if not strFile.endswith(".py"):
                continue
            strModule = "ansible_collections.orvan.orvanap.plugins.modules." + strFile[:-3]
            arguments = importlib.import_module(strModule).ARGUMENT_SPEC
            options = DocumentedOptions(os.path.join(folder, strFile))
            with self.subTest(module=strFile):
                self.assertEqual(sorted(options), sorted(arguments))
                for strName, argument in arguments.items():
                    documented = options[strName]
                    for strKey, default in [
                        ("type", "str"),
                        ("required", False),
                        ("default", None),
                        ("choices", None),
                        ("elements", None),
                        ("aliases", None),
                    ]:
                        self.assertEqual(
                            documented.get(strKey, default), argument.get(strKey, default),
                            "%s: %s" % (strName, strKey),
                        )


if __name__ == "__main__":
    unittest.main()
