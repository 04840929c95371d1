#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_privacy
short_description: Set an OrvanAP access point's WEP privacy
description:
  - Switches WEP off, or on with 64-bit or 128-bit keys generated from a pass phrase or
    given in hexadecimal, and chooses the default key (C(orvanap-cli wep)). The access
    point restarts and the module waits until it answers again.
  - What is compared - orvanap-cli reads the WEP mode and the default key back
    (C(orvanap-cli show)) but never hands out the keys, so the module cannot tell whether
    the keys on the access point are the ones given. It writes when the mode differs, when
    I(default_key) is given and differs (for 128-bit, when the default key is not 1), or on
    every run with I(update_keys=always). With the default I(update_keys=on_change), a new
    pass phrase or new keys alone are not written; use I(update_keys=always) for a run that
    must put them on the access point.
  - The pass phrase and the keys are never logged, returned or shown in a diff; the diff
    shows the mode and the default key only.
  - In check mode orvanap-cli plans the write without sending it (C(--dry-run --json));
    changed comes from its plan, a plan that cannot be written fails the task with the
    refused items, and the diff shows the plan's values (secrets only as changed).
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
options:
  mode:
    description:
      - C(off), C(64) (64-bit keys) or C(128) (a 128-bit key, firmware 1.4 and later).
    type: str
    required: true
    choices: ["off", "64", "128"]
  passphrase:
    description:
      - The pass phrase the keys are generated from (1 to 32 printable Latin-1 characters).
      - One of I(passphrase) and I(keys) is needed for C(64) and C(128); neither is taken
        for C(off).
    type: str
  keys:
    description:
      - The keys in hexadecimal; for C(64) one to four keys of 10 digits, for C(128) one key
        of 26 digits.
    type: list
    elements: str
  default_key:
    description:
      - The key used to send, 1 to 4 (64-bit; without it the access point keeps its current
        one). 128-bit WEP always sends with key 1.
    type: int
    choices: [1, 2, 3, 4]
  update_keys:
    description:
      - C(on_change) writes the keys only when the mode or the default key must change.
      - C(always) writes them on every run (the task is then always changed).
    type: str
    choices: [on_change, always]
    default: on_change
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
"""

EXAMPLES = r"""
- name: 64-bit WEP from a pass phrase, sending with key 2
  orvan.orvanap.orvanap_privacy:
    address: 198.51.100.20
    password: "{{ vault_ap_password }}"
    mode: "64"
    passphrase: "{{ vault_wep_phrase }}"
    default_key: 2

- name: New 128-bit key, written whatever the access point has
  orvan.orvanap.orvanap_privacy:
    address: 198.51.100.20
    password: "{{ vault_ap_password }}"
    mode: "128"
    keys: ["{{ vault_wep_key }}"]
    update_keys: always

- name: WEP off
  orvan.orvanap.orvanap_privacy:
    address: 198.51.100.20
    password: "{{ vault_ap_password }}"
    mode: "off"
"""

RETURN = r"""
wep:
  description: The WEP mode after the task (C(off), C(64) or C(128)).
  returned: always
  type: str
  sample: "64"
default_key:
  description: The default key after the task.
  returned: always
  type: int
  sample: 2
keys_written:
  description:
    - Whether keys were written (in check mode, would be written). The keys themselves are
      never returned.
  returned: always
  type: bool
plan:
  description:
    - orvanap-cli's plan of the write (C(orvanap-cli --dry-run --json) in check mode, the plan
      the write ran from otherwise) - C(changes), C(writable), and C(items), each with its
      C(key), C(current) and C(new) value (secrets only as C(changed)) and why it is
      C(refused); C(flags) a person must see (restart, address_changes, password_changed...).
  returned: when something was or would be written
  type: dict
verify:
  description:
    - What orvanap-cli read back after the write - C(result) is verified, not_taken (the items
      in C(not_taken)), no_answer or unchecked.
  returned: when something was written
  type: dict
snapshot:
  description:
    - The journal's copy of the access point's settings taken before the write (null with the
      journal off); C(orvanap-cli undo) writes it back.
  returned: when something was written
  type: str
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    create_module,
    fail,
    plan_result,
    privacy_after,
    privacy_needs_write,
    write_result,
)


def wep_arguments(cli, address, params):
    args = ["wep", address, params["mode"]]
    if params["mode"] == "off":
        return args
    if params["passphrase"] is not None:
        args += ["--passphrase-file", cli.secret_file(params["passphrase"])]
    else:
        args += ["--keys-file", cli.secret_file("\n".join(params["keys"]))]
    if params["mode"] == "64" and params["default_key"] is not None:
        args += ["--default-key", str(params["default_key"])]
    return args


ARGUMENT_SPEC = argument_spec(
    mode=dict(type="str", required=True, choices=["off", "64", "128"]),
    passphrase=dict(type="str", no_log=True),
    keys=dict(type="list", elements="str", no_log=True),
    default_key=dict(type="int", choices=[1, 2, 3, 4]),
    update_keys=dict(type="str", choices=["on_change", "always"], default="on_change"),
)


def main():
    module = create_module(
        ARGUMENT_SPEC,
        mutually_exclusive=[("passphrase", "keys")],
        required_if=[
            ("mode", "64", ("passphrase", "keys"), True),
            ("mode", "128", ("passphrase", "keys"), True),
        ],
    )
    params = module.params
    address = params["address"]
    mode = params["mode"]
    default_key = params["default_key"]
    if mode == "off" and (
        params["passphrase"] is not None or params["keys"] is not None or default_key is not None
    ):
        fail(module, "WEP off takes no pass phrase, keys or default key.", "usage")
    if mode == "128" and default_key not in (None, 1):
        fail(module, "128-bit WEP always sends with key 1: default_key is for 64-bit.", "usage")

    with OrvanCli(module) as cli:
        current = cli.show_or_fail(address)
        write = privacy_needs_write(current, mode, default_key, params["update_keys"])
        before = {"wep": current.get("wep"), "default_key": current.get("default_key")}
        after = privacy_after(current, mode, default_key) if write else dict(before)
        planned = dict(diff=dict(before=before, after=after))
        if write and module.check_mode:
            # The keys are secrets: the plan says only whether they change.
            plan = cli.plan_or_fail(wep_arguments(cli, address, params))
            write = bool(plan.get("changes"))
            planned = plan_result(plan)
        elif write:
            written = cli.run_or_fail(wep_arguments(cli, address, params))
            after = {"wep": written.get("wep"), "default_key": written.get("default_key")}
            # show's names for what the keys' write did, with orvanap-cli's plan and read-back.
            planned = write_result(written)
            planned["diff"] = dict(before=before, after=after)
        module.exit_json(
            changed=write,
            wep=after["wep"],
            default_key=after["default_key"],
            keys_written=write and mode != "off",
            **planned
        )


if __name__ == "__main__":
    main()
