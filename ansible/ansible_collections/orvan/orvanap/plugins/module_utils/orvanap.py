# -*- coding: utf-8 -*-
# Runs orvanap-cli for the modules of this collection and holds the comparisons they share.
# Standard library only, so that the comparisons can be tested without Ansible.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import re
import shutil
import subprocess
import tempfile

# What orvanap-cli's exit statuses mean; 0 is done.
EXIT_STATUS_NAMES = {
    1: "failed",
    2: "usage",
    3: "password_refused",
    4: "no_answer",
}

MAC_TABLE_CAPACITY = 64

# The options every module takes; the secrets are never logged.
COMMON_ARGUMENT_SPEC = dict(
    address=dict(type="str", required=True),
    password=dict(type="str", no_log=True),
    # A path, not a secret.
    password_file=dict(type="path", no_log=False),
    cli_path=dict(type="path", default="orvanap-cli"),
    port=dict(type="int", default=161),
    tftp_port=dict(type="int", default=69),
    discovery_address=dict(type="str"),
    command_timeout=dict(type="int", default=300),
)


def ArgumentSpec(**extra):
    arguments = dict((key, dict(value)) for key, value in COMMON_ARGUMENT_SPEC.items())
    arguments.update(extra)
    return arguments


def OrvanModule(argument_spec, mutually_exclusive=(), **kwargs):
    """The module object every module of the collection starts from: check mode supported,
    one password source at a time."""
    from ansible.module_utils.basic import AnsibleModule

    return AnsibleModule(
        argument_spec=argument_spec,
        mutually_exclusive=[("password", "password_file")] + list(mutually_exclusive),
        supports_check_mode=True,
        **kwargs
    )


class CCliError(Exception):
    """orvanap-cli ended with a status other than 0, or could not be run at all."""

    def __init__(self, strMessage, nStatus=None):
        super(CCliError, self).__init__(strMessage)
        self.m_strMessage = strMessage
        self.m_nStatus = nStatus


class COrvanCli:
    """One module's runs of orvanap-cli.

    The password goes to the program in its environment (ORVANAP_PASSWORD), never on its
    command line; pass phrases, keys and new passwords go in files of a private folder
    (mode 0700, files 0600) that is removed when the module ends.
    """

    def __init__(self, module):
        self.m_pModule = module
        params = module.params
        self.m_strCliPath = params["cli_path"]
        self.m_strPassword = params.get("password")
        self.m_strPasswordFile = params.get("password_file")
        self.m_nPort = params["port"]
        self.m_nTftpPort = params["tftp_port"]
        self.m_strDiscoveryAddress = params.get("discovery_address")
        self.m_nTimeout = params["command_timeout"]
        self.m_strSecretFolder = None
        self.m_nSecretFiles = 0

    def __enter__(self):
        return self

    def __exit__(self, excType, excValue, traceback):
        self.RemoveSecrets()
        return False

    def SecretFile(self, strText):
        """A private file holding strText, for the options that take secrets from files."""
        if self.m_strSecretFolder is None:
            self.m_strSecretFolder = tempfile.mkdtemp(prefix="orvanap-")
        self.m_nSecretFiles += 1
        strPath = os.path.join(self.m_strSecretFolder, "secret-%d" % self.m_nSecretFiles)
        nFd = os.open(strPath, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(nFd, "w", encoding="utf-8") as file:
            file.write(strText)
            if not strText.endswith("\n"):
                file.write("\n")
        return strPath

    def RemoveSecrets(self):
        if self.m_strSecretFolder is not None:
            shutil.rmtree(self.m_strSecretFolder, ignore_errors=True)
            self.m_strSecretFolder = None

    def Argv(self, args, bPasswordFile=True):
        argv = [
            self.m_strCliPath,
            "--json",
            "--port",
            str(self.m_nPort),
            "--tftp-port",
            str(self.m_nTftpPort),
        ]
        if self.m_strDiscoveryAddress:
            argv += ["--discovery-address", self.m_strDiscoveryAddress]
        if self.m_strPasswordFile and bPasswordFile:
            argv += ["--password-file", self.m_strPasswordFile]
        return argv + list(args)

    def Environment(self, strPassword=None):
        env = dict(os.environ)
        strChosen = strPassword if strPassword is not None else self.m_strPassword
        if strChosen is not None:
            env["ORVANAP_PASSWORD"] = strChosen
        return env

    def Run(self, args, strPassword=None):
        """Runs orvanap-cli --json ARGS; returns its JSON value or raises CCliError.

        strPassword, when given, is tried instead of the module's password or password file.
        """
        try:
            completed = subprocess.run(
                self.Argv(args, bPasswordFile=strPassword is None),
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                env=self.Environment(strPassword),
                timeout=self.m_nTimeout,
                check=False,
            )
        except OSError as error:
            raise CCliError(
                "orvanap-cli could not be run as %s: %s"
                % (self.m_strCliPath, error.strerror or error)
            )
        except subprocess.TimeoutExpired:
            raise CCliError(
                "orvanap-cli did not end within %d seconds (command_timeout)." % self.m_nTimeout
            )
        if completed.returncode != 0:
            raise CCliError(
                CliMessage(completed.stderr, completed.returncode), completed.returncode
            )
        try:
            return json.loads(completed.stdout.decode("utf-8"))
        except ValueError:
            raise CCliError("orvanap-cli printed no JSON value.", completed.returncode)

    def Fail(self, error, **extra):
        """Ends the module with orvanap-cli's message and exit status."""
        self.RemoveSecrets()
        if error.m_nStatus is not None:
            extra["rc"] = error.m_nStatus
            extra["status"] = EXIT_STATUS_NAMES.get(error.m_nStatus, "failed")
        self.m_pModule.fail_json(msg=error.m_strMessage, **extra)

    def RunOrFail(self, args, **extra):
        """Run, ending the module with the program's message when it fails.

        The failure is reported outside the except clause: a refused password is no fault
        of the module, and its traceback would only hide the message.
        """
        try:
            return self.Run(args)
        except CCliError as error:
            failure = error
        self.Fail(failure, **extra)

    def ShowOrFail(self, strAddress):
        return self.RunOrFail(["show", strAddress])


def CliMessage(stderr, nStatus):
    """The program's message without its name; the last lines are the ones that say why."""
    text = stderr.decode("utf-8", errors="replace") if isinstance(stderr, bytes) else stderr
    lines = []
    for strLine in text.splitlines():
        strLine = strLine.strip()
        if strLine.startswith("orvanap-cli:"):
            strLine = strLine[len("orvanap-cli:") :].strip()
        if strLine:
            lines.append(strLine)
    if not lines:
        return "orvanap-cli ended with status %d (%s)." % (
            nStatus,
            EXIT_STATUS_NAMES.get(nStatus, "failed"),
        )
    return " ".join(lines)


# --- versions ------------------------------------------------------------------------------

# The version text inside a firmware image: "802.11", one byte, "AP", two bytes, "Ver", two
# bytes, the major digit, one byte, the minor digit. The first match counts.
IMAGE_VERSION_PATTERN = re.compile(rb"802\.11.AP..Ver..([0-9]).([0-9])", re.DOTALL)
IMAGE_TRAILER_BYTES = 2


def ImageVersion(data):
    """(major, minor) of a firmware image file's version text, or None without one."""
    image = data[:-IMAGE_TRAILER_BYTES] if len(data) >= IMAGE_TRAILER_BYTES else b""
    match = IMAGE_VERSION_PATTERN.search(image)
    if match is None:
        return None
    return (int(match.group(1)), int(match.group(2)))


def FirmwareVersion(strText):
    """(major, minor) of an access point's firmware text such as 1.4b.2, or None."""
    match = re.match(r"\s*([0-9]+)\.([0-9]+)", strText or "")
    if match is None:
        return None
    return (int(match.group(1)), int(match.group(2)))


def HasOwnPassword(strFirmware):
    """Firmware 1.4 and later has a password of its own; older firmware has none."""
    version = FirmwareVersion(strFirmware)
    return version is not None and version >= (1, 4)


# What orvanap-cli upgrade does with an image, by its version against the access point's.
UPGRADE_SEND = "send"
UPGRADE_INSTALLED = "installed"
UPGRADE_REFUSED = "refused"


def UpgradeAction(strFirmware, imageVersion, bAllowDowngrade=False, bForce=False):
    """orvanap-cli upgrade's rule, for check mode: a newer image is sent; the version the
    access point runs is left as installed unless bForce; an older one is refused unless
    bAllowDowngrade. An access point whose version has no two numbers gets the image."""
    current = FirmwareVersion(strFirmware)
    if current is None or imageVersion > current:
        return UPGRADE_SEND
    if imageVersion == current:
        return UPGRADE_SEND if bForce else UPGRADE_INSTALLED
    return UPGRADE_SEND if bAllowDowngrade else UPGRADE_REFUSED


def DowngradeMessage(strFirmware, imageVersion):
    """Why an older image is refused, in orvanap-cli's words (check mode says it without
    running the upgrade)."""
    strImage = "%d.%d" % imageVersion
    strText = "The image holds firmware %s, older than the firmware %s the access point runs." % (
        strImage,
        strFirmware,
    )
    if HasOwnPassword(strFirmware) and imageVersion < (1, 4):
        strText += (
            " Firmware %s has no password and no MAC access control: after the downgrade the "
            "access point answers anyone, and its password and MAC access control are gone."
            % strImage
        )
    return strText + " Nothing was sent: allow_downgrade sends it."


# --- settings ------------------------------------------------------------------------------

# Module option, the key of show --json, the option of set, and how a value is compared.
SETTINGS = (
    ("name", "name", "--name", "text"),
    ("ssid", "ssid", "--ssid", "text"),
    ("channel", "channel", "--channel", "int"),
    ("rts_threshold", "rts_threshold", "--rts", "int"),
    ("ip", "ip", "--ip", "address"),
    ("mask", "mask", "--mask", "address"),
    ("gateway", "gateway", "--gateway", "address"),
    ("dhcp", "dhcp", "--dhcp", "switch"),
    ("ssid_broadcast", "ssid_broadcast", "--ssid-broadcast", "switch"),
)


def CanonicalAddress(strText):
    """A dotted address in one spelling; other text stays as it is, for orvanap-cli to judge."""
    parts = strText.strip().split(".")
    if len(parts) != 4 or not all(part.isdigit() and len(part) <= 3 for part in parts):
        return strText
    return ".".join(str(int(part)) for part in parts)


def SameSetting(strKind, current, wanted):
    if current is None:
        return False
    if strKind == "address":
        return CanonicalAddress(str(current)) == CanonicalAddress(str(wanted))
    return current == wanted


def SettingsChanges(current, wanted):
    """The settings that differ: [(option, show key, set option, wanted value)], in set's order.

    wanted maps module options to values; None means "leave as it is". A setting the
    firmware does not have (null in show) always differs, so that orvanap-cli refuses it
    with its own message.
    """
    changes = []
    for strOption, strKey, strFlag, strKind in SETTINGS:
        value = wanted.get(strOption)
        if value is None:
            continue
        if not SameSetting(strKind, current.get(strKey), value):
            changes.append((strOption, strKey, strFlag, value))
    return changes


def SetArguments(changes):
    args = []
    for strOption, strKey, strFlag, value in changes:
        if isinstance(value, bool):
            args += [strFlag, "on" if value else "off"]
        else:
            args += [strFlag, str(value)]
    return args


def MissingSettings(current, changes):
    """The options asked for that the access point's firmware does not have."""
    return [
        strOption for strOption, strKey, strFlag, value in changes if current.get(strKey) is None
    ]


# --- WEP -----------------------------------------------------------------------------------


def PrivacyNeedsWrite(current, strMode, nDefaultKey, strUpdateKeys):
    """Whether the WEP settings must be written.

    The keys cannot be read back through orvanap-cli, so they are compared only through
    what can: the mode and the default key. update_keys=always writes them on every run.
    """
    strCurrentMode = current.get("wep")
    if strMode == "off":
        return strCurrentMode != "off"
    if strCurrentMode != strMode or strUpdateKeys == "always":
        return True
    if strMode == "128":
        return current.get("default_key") != 1
    return nDefaultKey is not None and current.get("default_key") != nDefaultKey


def PrivacyAfter(current, strMode, nDefaultKey):
    """The mode and default key after a write, as show reports them."""
    if strMode == "off":
        return {"wep": "off", "default_key": current.get("default_key")}
    if strMode == "128":
        return {"wep": "128", "default_key": 1}
    nKey = nDefaultKey if nDefaultKey is not None else current.get("default_key")
    return {"wep": "64", "default_key": nKey}


# --- MAC access control --------------------------------------------------------------------


def CanonicalMac(strText):
    """A MAC address as the table lists it (00-90-D1-00-01-02), or None.

    Accepts 12 hexadecimal digits or the six pairs joined by one separator ("-" or ":")
    throughout, as orvanap-cli does.
    """
    strText = str(strText).strip()
    if re.fullmatch(r"[0-9A-Fa-f]{12}", strText):
        digits = strText
    elif re.fullmatch(r"[0-9A-Fa-f]{2}([-:])[0-9A-Fa-f]{2}(\1[0-9A-Fa-f]{2}){4}", strText):
        digits = strText.replace(strText[2], "")
    else:
        return None
    digits = digits.upper()
    return "-".join(digits[i : i + 2] for i in range(0, 12, 2))


def UniqueInOrder(values):
    seen = set()
    result = []
    for value in values:
        if value not in seen:
            seen.add(value)
            result.append(value)
    return result


def WantedMacTable(current, entries, strState):
    """The table after the change: sorted as the access point keeps it."""
    if strState == "exact":
        return sorted(UniqueInOrder(entries))
    if strState == "absent":
        return sorted(mac for mac in current if mac not in entries)
    return sorted(UniqueInOrder(list(current) + list(entries)))


def PlanMacChanges(bFilterNow, tableNow, bFilterWanted, tableWanted):
    """The orvanap-cli mac steps that take the access point from now to wanted.

    Each step is ("filter", "on"|"off"), ("add", [macs]) or ("remove", [macs]); every step
    writes and restarts the access point, so there are at most three. The order keeps the
    stations that stay in the table able to associate: with the filter on, the table is
    edited before the filter goes on and after it goes off, and addresses are added before
    others are removed, unless the table has no room for them yet. Returns the steps and
    whether one of them leaves an empty table with the filter on (which orvanap-cli asks
    about first).
    """
    toAdd = [mac for mac in tableWanted if mac not in tableNow]
    toRemove = [mac for mac in tableNow if mac not in tableWanted]
    steps = []
    bEmptyWithFilterOn = False
    nSize = len(tableNow)
    bFilter = bFilterNow

    def Add(macs):
        nonlocal nSize
        if macs:
            steps.append(("add", list(macs)))
            nSize += len(macs)

    def Remove(macs):
        nonlocal nSize, bEmptyWithFilterOn
        if macs:
            steps.append(("remove", list(macs)))
            nSize -= len(macs)
            if bFilter and nSize == 0:
                bEmptyWithFilterOn = True

    def EditTable():
        if nSize + len(toAdd) <= MAC_TABLE_CAPACITY:
            Add(toAdd)
            Remove(toRemove)
        else:
            # Make just enough room first, then add, then take out the rest.
            nRoom = nSize + len(toAdd) - MAC_TABLE_CAPACITY
            Remove(toRemove[:nRoom])
            Add(toAdd)
            Remove(toRemove[nRoom:])

    if bFilterWanted and not bFilterNow:
        EditTable()
        steps.append(("filter", "on"))
        bFilter = True
        if nSize == 0:
            bEmptyWithFilterOn = True
    elif bFilterNow and not bFilterWanted:
        steps.append(("filter", "off"))
        bFilter = False
        EditTable()
    else:
        EditTable()
    return steps, bEmptyWithFilterOn


def MacStepArguments(strAddress, step, bConfirmEmpty):
    strAction, value = step
    args = ["mac", strAddress, strAction]
    args += [value] if strAction == "filter" else list(value)
    if bConfirmEmpty:
        args.append("--yes")
    return args


# --- backup files --------------------------------------------------------------------------

# The backup line that holds the (scrambled) password: never shown in a diff.
BACKUP_SECRET_KEY = "Community_String"


def BackupDiffText(data, otherData=None):
    """A backup file's lines for a diff, the password line masked.

    With otherData, the mask says whether the password line differs from the other file's.
    """
    strMask = "(hidden)"
    if otherData is not None and SecretLine(data) != SecretLine(otherData):
        strMask = "(hidden, changed)"
    lines = []
    for strLine in data.decode("latin-1").splitlines():
        if strLine.split("=", 1)[0].strip() == BACKUP_SECRET_KEY:
            strLine = "%s = %s" % (BACKUP_SECRET_KEY, strMask)
        lines.append(strLine)
    return "\n".join(lines) + ("\n" if lines else "")


def SecretLine(data):
    for strLine in data.decode("latin-1").splitlines():
        if strLine.split("=", 1)[0].strip() == BACKUP_SECRET_KEY:
            return strLine
    return None
