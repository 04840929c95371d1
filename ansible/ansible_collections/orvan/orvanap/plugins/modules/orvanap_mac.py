#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_mac
short_description: Keep an OrvanAP access point's MAC access control table and filter switch
description:
  - Reads the MAC filter switch and the table (C(orvanap-cli mac ADDR list)) and changes
    them only where they differ from what is asked (C(orvanap-cli mac ADDR add), C(remove)
    and C(filter)). Needs firmware 1.4 or later.
  - Every write restarts the access point; a task makes at most three (addresses added,
    addresses removed, the switch). They come in an order that keeps the stations that
    stay in the table able to associate - the table is edited before the filter goes on and
    after it goes off, and with the filter on, addresses are added before others are
    removed unless the table (64 addresses at most) has no room for them yet.
  - An empty table with the filter on lets no station associate; the module writes one
    only with I(confirm_empty=true), and otherwise fails before writing anything.
version_added: 0.1.0
author: OrvanAP developers
extends_documentation_fragment: orvan.orvanap.orvanap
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
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    MAC_TABLE_CAPACITY,
    ArgumentSpec,
    OrvanModule,
    CanonicalMac,
    COrvanCli,
    MacStepArguments,
    PlanMacChanges,
    WantedMacTable,
)


def StepText(step):
    strAction, value = step
    return strAction + " " + (value if strAction == "filter" else " ".join(value))


ARGUMENT_SPEC = ArgumentSpec(
    filter=dict(type="bool"),
    entries=dict(type="list", elements="str", default=[]),
    state=dict(type="str", choices=["present", "absent", "exact"], default="present"),
    confirm_empty=dict(type="bool", default=False),
)


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    params = module.params
    strAddress = params["address"]
    entries = []
    for strEntry in params["entries"]:
        strMac = CanonicalMac(strEntry)
        if strMac is None:
            module.fail_json(
                msg="%r is not a MAC address: expected 12 hexadecimal digits (0090D1000102) "
                "or six pairs joined by - or : (00-90-D1-00-01-02)." % strEntry,
                status="usage",
            )
        entries.append(strMac)

    with COrvanCli(module) as cli:
        current = cli.RunOrFail(["mac", strAddress, "list"])
        tableNow = [CanonicalMac(strMac) or strMac for strMac in current.get("entries", [])]
        bFilterNow = current.get("mac_filter")
        bFilterWanted = params["filter"]
        if bFilterNow is None:
            if bFilterWanted is None:
                module.fail_json(
                    msg="The MAC filter switch of %s reads neither on nor off: give filter."
                    % strAddress,
                    status="failed",
                )
            # Unknown: written whatever it is.
            bFilterNow = not bFilterWanted
        if bFilterWanted is None:
            bFilterWanted = bFilterNow
        tableWanted = WantedMacTable(tableNow, entries, params["state"])
        if len(tableWanted) > MAC_TABLE_CAPACITY:
            module.fail_json(
                msg="The MAC access control table holds at most %d addresses; this change would "
                "leave %d in it." % (MAC_TABLE_CAPACITY, len(tableWanted)),
                status="usage",
            )
        steps, bEmptyWithFilterOn = PlanMacChanges(bFilterNow, tableNow, bFilterWanted, tableWanted)
        if bEmptyWithFilterOn and not params["confirm_empty"]:
            module.fail_json(
                msg="Nothing was changed: this change leaves the filter on with an empty table, "
                "which lets no station associate; set confirm_empty to allow it.",
                status="failed",
            )

        done = []
        if not module.check_mode:
            for step in steps:
                cli.RunOrFail(
                    MacStepArguments(strAddress, step, params["confirm_empty"]), steps=done
                )
                done.append(StepText(step))
        module.exit_json(
            changed=bool(steps),
            mac_filter=bFilterWanted,
            entries=tableWanted,
            steps=[StepText(step) for step in steps],
            diff=dict(
                before={"mac_filter": current.get("mac_filter"), "entries": tableNow},
                after={"mac_filter": bFilterWanted, "entries": tableWanted},
            ),
        )


if __name__ == "__main__":
    main()
