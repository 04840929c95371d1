# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs orvanap-cli for the modules of this collection and holds the comparisons they share.
# Standard library only at import time, so that the comparisons can be tested without Ansible.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import errno
import json
import os
import re
import shutil
import tempfile
import threading

# What orvanap-cli's exit statuses mean; 0 is done.
EXIT_STATUS_NAMES = {
    1: "failed",
    2: "usage",
    3: "password_refused",
    4: "no_answer",
}
EXIT_FAILED = 1
EXIT_USAGE = 2
EXIT_PASSWORD_REFUSED = 3
EXIT_NO_ANSWER = 4
# A shell's statuses for a program that is not there, or is there and cannot be run.
EXIT_NOT_FOUND = 127
EXIT_NOT_RUN = 126

# The failures the collection finds itself, with the exit status orvanap-cli gives a failure
# of that kind; orvanap-cli's own codes pass through as it gives them. The doc fragment and
# the collection's README list the same codes.
MODULE_FAILURES = {
    # The options cannot be carried out as given.
    "usage": EXIT_USAGE,
    # orvanap-cli's plan refuses an item: the plan returned says which and why.
    "plan_refused": EXIT_USAGE,
    # orvanap-cli's codes for the same refusals, when the module makes them from show.
    "needs_other_firmware": EXIT_USAGE,
    "image_older_firmware": EXIT_USAGE,
    "read_mac_filter_failed": EXIT_FAILED,
    # A change that leaves the MAC filter on with an empty table, without confirm_empty.
    "not_confirmed": EXIT_FAILED,
    "cli_not_found": EXIT_NOT_FOUND,
    "cli_not_run": EXIT_NOT_RUN,
    "cli_timeout": EXIT_FAILED,
    # Output without what this collection reads: not JSON, or an older orvanap-cli's.
    "cli_not_understood": EXIT_FAILED,
}

# The options of the modules that work on one access point; the secrets are never logged.
CLI_ARGUMENT_SPEC = dict(
    cli_path=dict(type="path", default="orvanap-cli"),
    port=dict(type="int", default=161),
    command_timeout=dict(type="int", default=300),
)
ACCESS_POINT_ARGUMENT_SPEC = dict(
    address=dict(type="str", required=True),
    password=dict(type="str", no_log=True),
    # A path, not a secret.
    password_file=dict(type="path", no_log=False),
    tftp_port=dict(type="int", default=69),
)


def cli_argument_spec(**extra):
    """The options of a module that runs orvanap-cli without an access point (discovery)."""
    arguments = dict((key, dict(value)) for key, value in CLI_ARGUMENT_SPEC.items())
    arguments.update(extra)
    return arguments


def argument_spec(**extra):
    """The options of a module that works on one access point, with its own in extra."""
    arguments = cli_argument_spec()
    arguments.update((key, dict(value)) for key, value in ACCESS_POINT_ARGUMENT_SPEC.items())
    arguments.update(extra)
    return arguments


def create_module(options, mutually_exclusive=(), **kwargs):
    """The module object every module of the collection starts from: check mode supported,
    one password source at a time, one access point."""
    from ansible.module_utils.basic import AnsibleModule

    exclusive = list(mutually_exclusive)
    if "password" in options:
        exclusive.insert(0, ("password", "password_file"))
    module = AnsibleModule(
        argument_spec=options,
        mutually_exclusive=exclusive,
        supports_check_mode=True,
        **kwargs
    )
    # orvanap-cli would run a fleet for addresses joined by commas, with another output.
    address = module.params.get("address")
    if address is not None and "," in address:
        fail(
            module,
            "address takes one access point, not several joined by commas: %s." % address,
            "usage",
        )
    return module


def fail(module, msg, error, exit_status=None, **extra):
    """Ends the module with a failure, in the one shape every module of the collection
    gives: msg, error (orvanap-cli's stable code, or one of MODULE_FAILURES), rc
    (orvanap-cli's exit_status; for a failure the module finds itself, the one of
    MODULE_FAILURES) and status, rc's meaning."""
    if exit_status is None:
        exit_status = MODULE_FAILURES[error]
    module.fail_json(
        msg=msg,
        error=error,
        rc=exit_status,
        status=EXIT_STATUS_NAMES.get(exit_status, "failed"),
        **extra
    )


class CliError(Exception):
    """orvanap-cli ended with a status other than 0, could not be run at all, or said
    nothing this collection understands.

    code is the stable "error" code of the failure object orvanap-cli prints with --json
    (no_answer, password_refused, write_settings_failed...), or one of MODULE_FAILURES;
    None when orvanap-cli printed none: its exit status names the failure then.
    """

    def __init__(self, message, status=None, code=None):
        super(CliError, self).__init__(message)
        self.message = message
        self.status = status
        self.code = code
        # A dry run whose plan would be refused prints the plan, then fails.
        self.plan = None


class OrvanCli:
    """One module's runs of orvanap-cli, through the module's run_command.

    The password goes to the program in its environment (ORVANAP_PASSWORD), never on its
    command line; pass phrases, keys and new passwords go in files of a private folder
    (mode 0700, files 0600) that is removed when the module ends.
    """

    def __init__(self, module):
        self.module = module
        params = module.params
        self.cli_path = params["cli_path"]
        self.password = params.get("password")
        self.password_file = params.get("password_file")
        self.port = params["port"]
        self.tftp_port = params.get("tftp_port")
        self.discovery_address = params.get("discovery_address")
        self.timeout = params["command_timeout"]
        self.private_folder = None
        self.secret_count = 0

    def __enter__(self):
        return self

    def __exit__(self, exc_type, exc_value, traceback):
        self.remove_secrets()
        return False

    def private_path(self, name):
        """A path in the private folder (made on first use) for a file orvanap-cli writes."""
        if self.private_folder is None:
            self.private_folder = tempfile.mkdtemp(prefix="orvanap-")
        return os.path.join(self.private_folder, name)

    def secret_file(self, text):
        """A private file holding text, for the options that take secrets from files."""
        self.secret_count += 1
        path = self.private_path("secret-%d" % self.secret_count)
        descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(descriptor, "w", encoding="utf-8") as file:
            file.write(text)
            if not text.endswith("\n"):
                file.write("\n")
        return path

    def remove_secrets(self):
        if self.private_folder is not None:
            shutil.rmtree(self.private_folder, ignore_errors=True)
            self.private_folder = None

    def argv(self, args, use_password_file=True):
        argv = [self.cli_path, "--json", "--port", str(self.port)]
        if self.tftp_port is not None:
            argv += ["--tftp-port", str(self.tftp_port)]
        if self.discovery_address:
            argv += ["--discovery-address", self.discovery_address]
        if self.password_file and use_password_file:
            argv += ["--password-file", self.password_file]
        return argv + list(args)

    def environment(self, password=None):
        chosen = password if password is not None else self.password
        return {"ORVANAP_PASSWORD": chosen} if chosen is not None else {}

    def run(self, args, password=None):
        """Runs orvanap-cli --json ARGS; returns its JSON value or raises CliError.

        password, when given, is tried instead of the module's password or password file.
        A run that outlives command_timeout is killed.
        """
        timed_out = threading.Event()
        timers = []

        def guard(process):
            def stop():
                timed_out.set()
                process.kill()

            timer = threading.Timer(self.timeout, stop)
            timer.daemon = True
            timer.start()
            timers.append(timer)

        try:
            status, out, err = self.module.run_command(
                self.argv(args, use_password_file=password is None),
                environ_update=self.environment(password),
                expand_user_and_vars=False,
                errors="surrogate_or_replace",
                before_communicate_callback=guard,
                handle_exceptions=False,
            )
        except OSError as error:
            found = error.errno != errno.ENOENT
            raise CliError(
                "orvanap-cli could not be run as %s: %s" % (self.cli_path, error.strerror or error),
                EXIT_NOT_RUN if found else EXIT_NOT_FOUND,
                "cli_not_run" if found else "cli_not_found",
            )
        finally:
            for timer in timers:
                timer.cancel()
        if timed_out.is_set():
            raise CliError(
                "orvanap-cli did not end within %d seconds (command_timeout)." % self.timeout,
                code="cli_timeout",
            )
        if status != 0:
            error = cli_failure(out, err, status)
            try:
                printed = json.loads(out)
            except ValueError:
                printed = None
            if isinstance(printed, dict) and "changes" in printed and "writable" in printed:
                error.plan = printed
            raise error
        try:
            return json.loads(out)
        except ValueError:
            raise CliError("orvanap-cli printed no JSON value.", code="cli_not_understood")

    def fail(self, error, **extra):
        """Ends the module with orvanap-cli's failure: its message, code and exit status."""
        self.remove_secrets()
        code = error.code or EXIT_STATUS_NAMES.get(error.status, "failed")
        fail(self.module, error.message, code, error.status, **extra)

    def fail_found(self, msg, error, **extra):
        """Ends the module with a failure it found itself (MODULE_FAILURES), the secrets
        removed first."""
        self.remove_secrets()
        fail(self.module, msg, error, **extra)

    def run_or_fail(self, args, **extra):
        """Run, ending the module with the program's message when it fails.

        The failure is reported outside the except clause: a refused password is no fault
        of the module, and its traceback would only hide the message.
        """
        try:
            return self.run(args)
        except CliError as error:
            failure = error
        self.fail(failure, **extra)
        return None

    def plan_or_fail(self, args, **extra):
        """What orvanap-cli would write for ARGS: the plan of ARGS --dry-run, which sends only
        reads. A plan that cannot be written (an item refused) ends the module with the
        refused items, in check mode too: check mode predicts what would fail."""
        try:
            plan = self.run(list(args) + ["--dry-run"])
        except CliError as error:
            # A plan that would be refused comes with a failure: the plan says why.
            if error.plan is None:
                self.fail(error, **extra)
            plan = error.plan
        if not isinstance(plan, dict) or "changes" not in plan:
            self.fail_found(
                "orvanap-cli at %s is older than this collection: its --dry-run prints no "
                "plan." % self.cli_path,
                "cli_not_understood",
                **extra
            )
        if not plan.get("writable", True):
            extra.update(plan_result(plan))
            self.fail_found(refused_message(plan), "plan_refused", **extra)
        return plan

    def show_or_fail(self, address, image=None):
        """show --json of the access point; with image, also what upgrade would do with it."""
        return self.run_or_fail(["show", address] + (["--image", image] if image else []))

    def capabilities_or_fail(self, shown):
        """What the access point's firmware allows, as orvanap-cli decides it (the
        capabilities of show --json): the collection knows no firmware generations of its
        own. Ends the module when the program is too old to say."""
        capabilities = shown.get("capabilities")
        if not isinstance(capabilities, dict):
            self.fail_found(
                "orvanap-cli at %s is older than this collection: its show --json does not "
                "say what the access point's firmware allows (capabilities)." % self.cli_path,
                "cli_not_understood",
            )
        return capabilities


def cli_failure(stdout, stderr, status):
    """The failure orvanap-cli reported: the object it printed with --json, whose code and
    message it keeps stable; its standard error only when it printed none (an older
    orvanap-cli, or one that could not start)."""
    try:
        value = json.loads(stdout)
    except ValueError:
        value = None
    if isinstance(value, dict) and isinstance(value.get("error"), str):
        message = value.get("message")
        if not isinstance(message, str) or not message:
            message = cli_message(stderr, status)
        return CliError(message, status, value["error"])
    return CliError(cli_message(stderr, status), status)


def cli_message(stderr, status):
    """The program's message without its name; the last lines are the ones that say why."""
    text = stderr.decode("utf-8", errors="replace") if isinstance(stderr, bytes) else stderr
    lines = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("orvanap-cli:"):
            line = line[len("orvanap-cli:"):].strip()
        if line:
            lines.append(line)
    if not lines:
        return "orvanap-cli ended with status %d (%s)." % (
            status,
            EXIT_STATUS_NAMES.get(status, "failed"),
        )
    return " ".join(lines)


# --- plans ---------------------------------------------------------------------------------

# Why orvanap-cli's plan will not write an item (its stable refusal codes), in words.
REFUSAL_TEXTS = {
    "invalid_value": "the value is not valid",
    "channel_outside_domain": "the channel is outside the access point's regulatory domain",
    "needs_other_firmware": "the access point's firmware does not have it",
    "wep_key_missing": "WEP would send with a key that was not given",
    "downgrade_refused": "the image is older than the firmware and the downgrade was not allowed",
    "kept_as_is": "kept as it is: missing or invalid in the file",
}


def refused_items(plan):
    """The items of a plan that block it: [(key, refusal code)]. Items kept as they are
    (kept_as_is) do not block."""
    return [
        (item.get("key"), item.get("refused"))
        for item in plan.get("items", [])
        if item.get("refused") and item.get("refused") != "kept_as_is"
    ]


def refused_message(plan):
    """Why a plan cannot be written, item by item."""
    reasons = [
        "%s: %s" % (key, REFUSAL_TEXTS.get(code, code)) for key, code in refused_items(plan)
    ]
    return "Nothing can be written to %s: %s." % (plan.get("address"), "; ".join(reasons))


def plan_diff(plan):
    """Ansible's diff from a plan: the values that change, before and after. Secrets have
    no values in a plan; they show only as changed."""
    before, after = {}, {}
    for item in plan.get("items", []):
        if not item.get("changed") or item.get("refused"):
            continue
        key = item.get("key")
        if item.get("secret"):
            before[key], after[key] = "(hidden)", "(hidden, changed)"
        else:
            before[key], after[key] = item.get("current"), item.get("new")
    return {"before": before, "after": after}


def plan_result(plan):
    """What a module returns of a plan: the plan itself and its diff."""
    return {"plan": plan, "diff": plan_diff(plan)}


def write_result(written):
    """What a module returns of a write orvanap-cli made: the plan it wrote from, what the
    read-back found and the journal's snapshot taken before it."""
    result = {}
    for key in ("plan", "verify", "snapshot"):
        if key in written:
            result[key] = written[key]
    if isinstance(written.get("plan"), dict):
        result["diff"] = plan_diff(written["plan"])
    return result


# --- upgrades ------------------------------------------------------------------------------


def upgrade_plan(upgrade, allow_downgrade, force):
    """What an upgrade does with the image, from the capabilities' upgrade object that show
    --image gives: "send", "skip" (the version runs already) or "refuse" (an older image, not
    allowed). orvanap-cli decides; this only takes the module's options into account."""
    action = upgrade.get("action")
    sent_with = upgrade.get("sent_with")
    options = {"force": force, "allow_downgrade": allow_downgrade}
    if action != "send" and sent_with in options and options[sent_with]:
        return "send"
    return action


def run_device_action(options, command, result_key, extra_arguments=(), shown_diff=None):
    """The body of a module that acts on every run (restart, factory defaults): such an
    action has no state to compare, so it is always changed. Check mode checks that the
    access point answers, and for factory defaults returns orvanap-cli's plan. result_key
    is the flag of orvanap-cli's JSON that says it was done; options the module's
    ARGUMENT_SPEC; shown_diff, when given, makes the diff from show --json before the
    action (in diff mode only: it costs a read)."""
    module = create_module(options)
    address = module.params["address"]
    args = [command, address] + list(extra_arguments)
    with OrvanCli(module) as cli:
        diff = shown_diff(cli.show_or_fail(address)) if shown_diff and module._diff else None
        if module.check_mode:
            # A restart writes no setting, so it has no plan.
            if command == "reset":
                cli.show_or_fail(address)
                module.exit_json(changed=True, **{result_key: False})
            plan = cli.plan_or_fail(args)
            result = plan_result(plan)
            result[result_key] = False
            changed = bool(plan.get("changes"))
        else:
            done = cli.run_or_fail(args)
            result = write_result(done)
            result[result_key] = bool(done.get(result_key))
            changed = True
        if diff is not None:
            result["diff"] = diff
        module.exit_json(changed=changed, **result)


def downgrade_message(firmware, upgrade):
    """Why an older image is refused, in orvanap-cli's words, so that check mode says it
    without running the upgrade. firmware is the access point's version text, upgrade the
    capabilities' upgrade object (its image version and whether the downgrade loses the
    password and MAC access control)."""
    image_text = upgrade.get("image_version")
    text = "The image holds firmware %s, older than the firmware %s the access point runs." % (
        image_text,
        firmware,
    )
    if upgrade.get("loses_protection"):
        text += (
            " Firmware %s has no password and no MAC access control: after the downgrade the "
            "access point answers anyone, and its password and MAC access control are gone."
            % image_text
        )
    return text + " Nothing was sent: allow_downgrade sends it."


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


def canonical_address(text):
    """A dotted address in one spelling; other text stays as it is, for orvanap-cli to judge."""
    parts = text.strip().split(".")
    if len(parts) != 4 or not all(part.isdigit() and len(part) <= 3 for part in parts):
        return text
    return ".".join(str(int(part)) for part in parts)


def same_setting(kind, current, wanted):
    if current is None:
        return False
    if kind == "address":
        return canonical_address(str(current)) == canonical_address(str(wanted))
    return current == wanted


def settings_changes(current, wanted):
    """The settings that differ: [(option, show key, set option, wanted value)], in set's order.

    wanted maps module options to values; None means "leave as it is". A setting the
    firmware does not have (null in show) always differs, so that orvanap-cli refuses it
    with its own message.
    """
    changes = []
    for option, key, flag, kind in SETTINGS:
        value = wanted.get(option)
        if value is None:
            continue
        if not same_setting(kind, current.get(key), value):
            changes.append((option, key, flag, value))
    return changes


def set_arguments(changes):
    args = []
    for dummy_option, dummy_key, flag, value in changes:
        if isinstance(value, bool):
            args += [flag, "on" if value else "off"]
        else:
            args += [flag, str(value)]
    return args


def missing_settings(capabilities, changes):
    """The options asked for that the access point's firmware cannot change, as the
    capabilities of show --json say."""
    allowed = capabilities.get("settings", {})
    return [option for option, key, dummy_flag, dummy_value in changes if not allowed.get(key)]


# What show --json reads of the settings factory defaults replace. The factory's values are
# the access point's own: nobody knows them before it has loaded them.
FACTORY_DEFAULTS_KEYS = tuple(setting[1] for setting in SETTINGS) + (
    "wep",
    "default_key",
    "mac_filter",
)


def factory_defaults_diff(shown):
    """Ansible's diff of factory defaults: the settings now, each going back to the
    factory's value; the password only as hidden, where the firmware has one."""
    before, after = {}, {}
    for key in FACTORY_DEFAULTS_KEYS:
        if shown.get(key) is not None:
            before[key], after[key] = shown[key], "(factory default)"
    if (shown.get("capabilities") or {}).get("password"):
        before["password"], after["password"] = "(hidden)", "(hidden, factory default)"
    return {"before": before, "after": after}


# --- WEP -----------------------------------------------------------------------------------


def privacy_needs_write(current, mode, default_key, update_keys):
    """Whether the WEP settings must be written.

    The keys cannot be read back through orvanap-cli, so they are compared only through
    what can: the mode and the default key. update_keys=always writes them on every run.
    """
    current_mode = current.get("wep")
    if mode == "off":
        return current_mode != "off"
    if current_mode != mode or update_keys == "always":
        return True
    if mode == "128":
        return current.get("default_key") != 1
    return default_key is not None and current.get("default_key") != default_key


def privacy_after(current, mode, default_key):
    """The mode and default key after a write, as show reports them."""
    if mode == "off":
        return {"wep": "off", "default_key": current.get("default_key")}
    if mode == "128":
        return {"wep": "128", "default_key": 1}
    key = default_key if default_key is not None else current.get("default_key")
    return {"wep": "64", "default_key": key}


# --- MAC access control --------------------------------------------------------------------


def canonical_mac(text):
    """A MAC address as the table lists it (00-90-D1-00-01-02), or None.

    Accepts 12 hexadecimal digits or the six pairs joined by one separator ("-" or ":")
    throughout, as orvanap-cli does.
    """
    text = str(text).strip()
    if re.match(r"[0-9A-Fa-f]{12}\Z", text):
        digits = text
    elif re.match(r"[0-9A-Fa-f]{2}([-:])[0-9A-Fa-f]{2}(\1[0-9A-Fa-f]{2}){4}\Z", text):
        digits = text.replace(text[2], "")
    else:
        return None
    digits = digits.upper()
    return "-".join(digits[i:i + 2] for i in range(0, 12, 2))


def unique_in_order(values):
    seen = set()
    result = []
    for value in values:
        if value not in seen:
            seen.add(value)
            result.append(value)
    return result


def wanted_mac_table(current, entries, state):
    """The table after the change: sorted as the access point keeps it."""
    if state == "exact":
        return sorted(unique_in_order(entries))
    if state == "absent":
        return sorted(mac for mac in current if mac not in entries)
    return sorted(unique_in_order(list(current) + list(entries)))


class _MacPlan:
    """The steps of plan_mac_changes as they are added, with the table's size and switch."""

    def __init__(self, filter_now, table_now):
        self.steps = []
        self.size = len(table_now)
        self.filter_on = filter_now
        self.empty_with_filter_on = False

    def add(self, macs):
        if macs:
            self.steps.append(("add", list(macs)))
            self.size += len(macs)

    def remove(self, macs):
        if macs:
            self.steps.append(("remove", list(macs)))
            self.size -= len(macs)
            if self.filter_on and self.size == 0:
                self.empty_with_filter_on = True

    def edit_table(self, to_add, to_remove, capacity):
        if self.size + len(to_add) <= capacity:
            self.add(to_add)
            self.remove(to_remove)
        else:
            # Make just enough room first, then add, then take out the rest.
            room = self.size + len(to_add) - capacity
            self.remove(to_remove[:room])
            self.add(to_add)
            self.remove(to_remove[room:])

    def switch(self, switch_on):
        self.steps.append(("filter", "on" if switch_on else "off"))
        self.filter_on = switch_on
        if switch_on and self.size == 0:
            self.empty_with_filter_on = True


def plan_mac_changes(filter_now, table_now, filter_wanted, table_wanted, capacity):
    """The orvanap-cli mac steps that take the access point from now to wanted.

    Each step is ("filter", "on"|"off"), ("add", [macs]) or ("remove", [macs]); every step
    writes and restarts the access point, so there are at most three. The order keeps the
    stations that stay in the table able to associate: with the filter on, the table is
    edited before the filter goes on and after it goes off, and addresses are added before
    others are removed, unless the table has no room for them yet. Returns the steps and
    whether one of them leaves an empty table with the filter on (which orvanap-cli asks
    about first). capacity is how many addresses the list takes (mac_entries_max of the
    capabilities).
    """
    to_add = [mac for mac in table_wanted if mac not in table_now]
    to_remove = [mac for mac in table_now if mac not in table_wanted]
    plan = _MacPlan(filter_now, table_now)
    if filter_wanted and not filter_now:
        plan.edit_table(to_add, to_remove, capacity)
        plan.switch(True)
    elif filter_now and not filter_wanted:
        plan.switch(False)
        plan.edit_table(to_add, to_remove, capacity)
    else:
        plan.edit_table(to_add, to_remove, capacity)
    return plan.steps, plan.empty_with_filter_on


def mac_step_arguments(address, step, confirm_empty):
    action, value = step
    args = ["mac", address, action]
    args += [value] if action == "filter" else list(value)
    if confirm_empty:
        args.append("--yes")
    return args


# --- backup files --------------------------------------------------------------------------

# The backup line that holds the (scrambled) password: never shown in a diff.
BACKUP_SECRET_KEY = "Community_String"
BACKUP_ADDRESS_KEYS = ("IP_Address", "Subnet_Mask", "Default_Gateway")
BACKUP_TABLE_SIZE_KEY = "MAC_Table_Number"
BACKUP_NUMBER_KEYS = ("Channel", "RTS_Threshold", BACKUP_TABLE_SIZE_KEY)


def backup_diff_text(data, other_data=None):
    """A backup file's lines for a diff, the password line masked.

    With other_data, the mask says whether the password line differs from the other file's.
    """
    mask = "(hidden)"
    if other_data is not None and secret_line(data) != secret_line(other_data):
        mask = "(hidden, changed)"
    lines = []
    for line in data.decode("latin-1").splitlines():
        if line.split("=", 1)[0].strip() == BACKUP_SECRET_KEY:
            line = "%s = %s" % (BACKUP_SECRET_KEY, mask)
        lines.append(line)
    return "\n".join(lines) + ("\n" if lines else "")


def secret_line(data):
    for line in data.decode("latin-1").splitlines():
        if line.split("=", 1)[0].strip() == BACKUP_SECRET_KEY:
            return line
    return None


def backup_values(data):
    """The keys and values of a backup file as orvanap-cli reads them.

    The first line is the header; comment lines (";") and lines without "=" are passed
    over; a value runs from the first double quote after "=" to the last one of its line
    (None without two quotes); the first line of a key counts.
    """
    values = {}
    for line in data.decode("latin-1").splitlines()[1:]:
        if not line.strip() or line.startswith(";") or "=" not in line:
            continue
        key, rest = line.split("=", 1)
        key = key.strip()
        if key in values:
            continue
        first, last = rest.find('"'), rest.rfind('"')
        values[key] = rest[first + 1:last] if first != last else None
    return values


def comparable_value(key, value):
    """A value in the one spelling orvanap-cli backup writes, so that only real differences
    count: numbers without leading zeros, addresses as canonical_address gives them, MAC
    addresses as the table lists them."""
    if value is None:
        return None
    if key in BACKUP_ADDRESS_KEYS:
        return canonical_address(value)
    if key in BACKUP_NUMBER_KEYS and value.strip().isdigit():
        return str(int(value.strip()))
    if key.isdigit():
        return canonical_mac(value) or value
    return value


def restore_differences(file_data, current_data):
    """The keys of a backup file whose values differ from the access point's (given as a
    backup just made), in the file's order. Keys the file lacks are kept by a restore and
    not compared; a table size of "0" keeps the access point's table, which is then not
    compared either."""
    wanted = backup_values(file_data)
    current = backup_values(current_data)
    keep_table = wanted.get(BACKUP_TABLE_SIZE_KEY) == "0"
    differences = []
    for key, value in wanted.items():
        if keep_table and (key == BACKUP_TABLE_SIZE_KEY or key.isdigit()):
            continue
        if comparable_value(key, value) != comparable_value(key, current.get(key)):
            differences.append(key)
    return differences
