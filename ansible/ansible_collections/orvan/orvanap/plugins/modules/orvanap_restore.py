#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_restore
short_description: Write a backup file back to an OrvanAP access point
description:
  - Puts the settings, the MAC filter switch and table and the password of a backup file
    (as M(orvan.orvanap.orvanap_backup) or C(orvanap-cli backup) write it) on the access
    point with C(orvanap-cli restore), which restarts it.
  - The module first saves the access point's current values to a private temporary file
    (C(orvanap-cli backup)) and compares them value by value with I(src). When every value
    in I(src) is already on the access point, nothing is written and the task is ok;
    otherwise the file is restored and the task is changed. Values the file lacks are kept
    by a restore and not compared; so is the MAC table when the file's table size is C(0)
    (which keeps the access point's table).
  - orvanap-cli checks the whole file before it writes anything. A file that lacks some
    values, or holds values that are not valid, is refused (the task fails, nothing is
    written) unless I(confirm) is set.
  - The file's password becomes the access point's password, and its address the access
    point's address; later tasks must use them (I(address) in the result is the address
    after the task).
  - In check mode the access point is read and compared but nothing is written. The diff
    shows the access point's values and the file's, with the password line hidden.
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
  src:
    description:
      - The backup file, on the host that runs the module.
    type: path
    required: true
  confirm:
    description:
      - Answer yes to the questions orvanap-cli restore asks (its C(--yes)), so that a file
        that lacks some values or holds values that are not valid restores the others, and
        the access point keeps its own values for the rest.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
seealso:
  - module: orvan.orvanap.orvanap_backup
"""

EXAMPLES = r"""
- name: Back to last night's settings
  orvan.orvanap.orvanap_restore:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    src: "/var/backups/orvanap/{{ inventory_hostname }}.cfg"
  delegate_to: localhost
"""

RETURN = r"""
differences:
  description:
    - The keys of the file whose values differ from the access point's, in the file's order
      (the password's key, C(Community_String), is named, never its value).
  returned: always
  type: list
  elements: str
  sample: [SSID, Channel]
address:
  description: The address the access point answers on after the task.
  returned: always
  type: str
  sample: 198.51.100.20
kept:
  description: The keys the file lacks or holds no valid value for, whose current values were kept.
  returned: when the file was restored
  type: list
  elements: str
  sample: [AP_Name]
restarted:
  description: Whether the access point was restarted.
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

import os

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    backup_diff_text,
    backup_values,
    canonical_address,
    create_module,
    fail,
    plan_result,
    restore_differences,
    write_result,
)


ARGUMENT_SPEC = argument_spec(
    src=dict(type="path", required=True),
    confirm=dict(type="bool", default=False),
)


def main():
    module = create_module(ARGUMENT_SPEC)
    params = module.params
    address = params["address"]
    src = os.path.abspath(params["src"])
    try:
        with open(src, "rb") as file:
            wanted = file.read()
    except OSError as error:
        fail(
            module, "The backup file %s cannot be read: %s." % (src, error.strerror or error), "usage"
        )

    with OrvanCli(module) as cli:
        current_path = cli.private_path("current.cfg")
        cli.run_or_fail(["backup", address, current_path])
        with open(current_path, "rb") as file:
            current = file.read()
        differences = restore_differences(wanted, current)
        new_ip = backup_values(wanted).get("IP_Address")
        result = dict(
            differences=differences,
            address=canonical_address(new_ip) if "IP_Address" in differences else address,
            restarted=False,
            diff=dict(
                before_header="%s (the access point)" % address,
                after_header=src,
                before=backup_diff_text(current),
                after=backup_diff_text(wanted, current),
            ),
        )
        args = ["restore", address, src] + (["--yes"] if params["confirm"] else [])
        changed = bool(differences)
        if differences and module.check_mode:
            # The file's own diff stays: it shows every line, the plan only what changes.
            plan = cli.plan_or_fail(args, **result)
            changed = bool(plan.get("changes"))
            result["plan"] = plan_result(plan)["plan"]
        elif differences:
            restored = cli.run_or_fail(args, **result)
            result["kept"] = restored.get("kept", [])
            result["restarted"] = bool(restored.get("restarted"))
            written = write_result(restored)
            written.pop("diff", None)
            result.update(written)
        module.exit_json(changed=changed, **result)


if __name__ == "__main__":
    main()
