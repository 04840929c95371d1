#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_mac
short_description: Keep an OrvanAP access point's MAC access control table and filter switch
description:
  - Reads the MAC filter switch and the table (C(orvanap-cli mac ADDR list)), and how many
    addresses the table takes (C(orvanap-cli show)), and changes
    them only where they differ from what is asked (C(orvanap-cli mac ADDR add), C(remove)
    and C(filter)). Needs firmware 1.4 or later.
  - Every write restarts the access point; a task makes at most three (addresses added,
    addresses removed, the switch). They come in an order that keeps the stations that
    stay in the table able to associate - the table is edited before the filter goes on and
    after it goes off, and with the filter on, addresses are added before others are
    removed unless the table (64 addresses at most) has no room for them yet.
  - An empty table with the filter on lets no station associate; the module writes one
    only with I(confirm_empty=true), and otherwise fails before writing anything.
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
  filter:
    description:
      - Whether MAC filtering is on. Without it the switch stays as it is.
    type: bool
  entries:
    description:
      - MAC addresses, as 12 hexadecimal digits (C(0090D1000102)) or as six pairs joined by
        C(-) or C(:) (C(00-90-D1-00-01-02)), in either case.
    type: list
    elements: str
    default: []
  state:
    description:
      - C(present) adds the I(entries) that are missing, C(absent) removes the ones that are
        there, C(exact) makes the table hold the I(entries) and nothing else.
    type: str
    choices: [present, absent, exact]
    default: present
  confirm_empty:
    description:
      - Allows a write that leaves the filter on with an empty table.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
"""

EXAMPLES = r"""
- name: Only the office's stations may associate
  orvan.orvanap.orvanap_mac:
    address: 198.51.100.20
    password: "{{ vault_ap_password }}"
    filter: true
    state: exact
    entries:
      - 00-90-D1-00-01-02
      - 0090D1000103

- name: A departed laptop is out of every table
  orvan.orvanap.orvanap_mac:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    state: absent
    entries: [00:90:D1:00:01:07]
"""

RETURN = r"""
mac_filter:
  description: Whether MAC filtering is on after the task.
  returned: always
  type: bool
entries:
  description: The table after the task, sorted as the access point keeps it.
  returned: always
  type: list
  elements: str
  sample: [00-90-D1-00-01-02, 00-90-D1-00-01-03]
steps:
  description: The orvanap-cli mac actions run (in check mode, that would run), in order.
  returned: always
  type: list
  elements: str
  sample: ["add 00-90-D1-00-01-03", "filter on"]
plans:
  description:
    - orvanap-cli's plans of the steps written (in check mode, of the first step, from
      C(orvanap-cli --dry-run --json)), with C(changes), C(writable), C(items) and C(flags).
  returned: always
  type: list
  elements: dict
verify:
  description: What orvanap-cli read back after each step written (C(result), C(not_taken)).
  returned: always
  type: list
  elements: dict
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    canonical_mac,
    create_module,
    fail,
    mac_step_arguments,
    plan_mac_changes,
    wanted_mac_table,
)


def step_text(step):
    action, value = step
    return action + " " + (value if action == "filter" else " ".join(value))


ARGUMENT_SPEC = argument_spec(
    filter=dict(type="bool"),
    entries=dict(type="list", elements="str", default=[]),
    state=dict(type="str", choices=["present", "absent", "exact"], default="present"),
    confirm_empty=dict(type="bool", default=False),
)


def wanted_entries(module):
    entries = []
    for entry in module.params["entries"]:
        mac = canonical_mac(entry)
        if mac is None:
            fail(
                module,
                "%r is not a MAC address: expected 12 hexadecimal digits (0090D1000102) "
                "or six pairs joined by - or : (00-90-D1-00-01-02)." % entry,
                "usage",
            )
        entries.append(mac)
    return entries


def main():
    module = create_module(ARGUMENT_SPEC)
    params = module.params
    address = params["address"]
    entries = wanted_entries(module)

    with OrvanCli(module) as cli:
        current = cli.run_or_fail(["mac", address, "list"])
        table_now = [canonical_mac(mac) or mac for mac in current.get("entries", [])]
        filter_now = current.get("mac_filter")
        filter_wanted = params["filter"]
        if filter_now is None:
            if filter_wanted is None:
                cli.fail_found(
                    "The MAC filter switch of %s reads neither on nor off: give filter."
                    % address,
                    "read_mac_filter_failed",
                )
            # Unknown: written whatever it is.
            filter_now = not filter_wanted
        if filter_wanted is None:
            filter_wanted = filter_now
        table_wanted = wanted_mac_table(table_now, entries, params["state"])
        # How many addresses the list takes is orvanap-cli's to say.
        capabilities = cli.capabilities_or_fail(cli.show_or_fail(address))
        capacity = capabilities.get("mac_entries_max") or 0
        if len(table_wanted) > capacity:
            cli.fail_found(
                "The MAC access control table holds at most %d addresses; this change would "
                "leave %d in it." % (capacity, len(table_wanted)),
                "usage",
            )
        steps, empty_with_filter_on = plan_mac_changes(
            filter_now, table_now, filter_wanted, table_wanted, capacity
        )
        if empty_with_filter_on and not params["confirm_empty"]:
            cli.fail_found(
                "Nothing was changed: this change leaves the filter on with an empty table, "
                "which lets no station associate; set confirm_empty to allow it.",
                "not_confirmed",
            )

        done = []
        plans = []
        verified = []
        if module.check_mode and steps:
            # Each step is planned against the table as it is now: what the first would
            # write, and whether any would be refused.
            plans.append(
                cli.plan_or_fail(mac_step_arguments(address, steps[0], params["confirm_empty"]))
            )
        elif steps:
            for step in steps:
                written = cli.run_or_fail(
                    mac_step_arguments(address, step, params["confirm_empty"]), steps=done
                )
                done.append(step_text(step))
                plans.append(written.get("plan"))
                verified.append(written.get("verify"))
        module.exit_json(
            plans=plans,
            verify=verified,
            changed=bool(steps),
            mac_filter=filter_wanted,
            entries=table_wanted,
            steps=[step_text(step) for step in steps],
            diff=dict(
                before={"mac_filter": current.get("mac_filter"), "entries": table_now},
                after={"mac_filter": filter_wanted, "entries": table_wanted},
            ),
        )


if __name__ == "__main__":
    main()
