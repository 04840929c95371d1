#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_settings
short_description: Set an OrvanAP access point's name, SSID, channel, addresses and switches
description:
  - Reads the access point's settings (C(orvanap-cli show)) and writes only the ones that
    differ from the options given (C(orvanap-cli set)); the access point then restarts so
    that they take effect. When every option given already has its value, nothing is
    written and the task is not changed.
  - Options left out keep the access point's values.
  - orvanap-cli checks the values as the desktop program's settings dialog does (SSID 1 to
    31 characters, name at most 30, a channel of the access point's regulatory domain, RTS
    threshold 0 to 2346, address octet ranges) and refuses the whole change when one is not
    valid. In check mode the values are compared but not checked.
  - A setting that the firmware cannot change (name, gateway, DHCP and SSID broadcasting
    before firmware 1.4; SSID broadcasting on some builds of 1.4 too) fails the task, in
    check mode too. Which settings the firmware allows is orvanap-cli's to say (the
    capabilities of C(orvanap-cli show --json)).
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
  name:
    description: The access point's name (firmware 1.4 and later).
    type: str
  ssid:
    description: The network name (SSID).
    type: str
  channel:
    description: The radio channel, within the access point's regulatory domain.
    type: int
  rts_threshold:
    description: The RTS threshold, 0 to 2346.
    type: int
    aliases: [rts]
  ip:
    description:
      - The access point's IP address. After a change the access point answers on the new
        address; later tasks must use it.
    type: str
  mask:
    description: The subnet mask.
    type: str
  gateway:
    description: The default gateway (firmware 1.4 and later).
    type: str
  dhcp:
    description: Whether the access point takes its address by DHCP (firmware 1.4 and later).
    type: bool
  ssid_broadcast:
    description: Whether the SSID is broadcast (firmware that can switch it).
    type: bool
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
"""

EXAMPLES = r"""
- name: Office network on channel 6, SSID not broadcast
  orvan.orvanap.orvanap_settings:
    address: 198.51.100.20
    password: "{{ vault_ap_password }}"
    ssid: office
    channel: 6
    ssid_broadcast: false

- name: A fixed address
  orvan.orvanap.orvanap_settings:
    address: 198.51.100.20
    password_file: /etc/orvanap/hall.pass
    dhcp: false
    ip: 198.51.100.21
    mask: 255.255.255.0
    gateway: 198.51.100.1
"""

RETURN = r"""
changed_settings:
  description: The options whose values were written (in check mode, would be written).
  returned: always
  type: list
  elements: str
  sample: [ssid, channel]
settings:
  description: The settings after the task, under the names C(orvanap-cli show) uses.
  returned: always
  type: dict
  sample:
    name: AP-4
    ssid: office
    channel: 6
    rts_threshold: 2346
    ip: 198.51.100.20
    mask: 255.255.255.0
    gateway: 198.51.100.1
    dhcp: false
    ssid_broadcast: false
address:
  description:
    - The address the access point answers on after the task (the new one after an I(ip)
      change).
  returned: always
  type: str
  sample: 198.51.100.20
restarted:
  description: Whether the access point was restarted for the change.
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
    SETTINGS,
    OrvanCli,
    argument_spec,
    canonical_address,
    create_module,
    missing_settings,
    plan_result,
    set_arguments,
    settings_changes,
    write_result,
)

ADDRESS_KEYS = ("ip", "mask", "gateway")

ARGUMENT_SPEC = argument_spec(
    name=dict(type="str"),
    ssid=dict(type="str"),
    channel=dict(type="int"),
    rts_threshold=dict(type="int", aliases=["rts"]),
    ip=dict(type="str"),
    mask=dict(type="str"),
    gateway=dict(type="str"),
    dhcp=dict(type="bool"),
    ssid_broadcast=dict(type="bool"),
)


def main():
    module = create_module(ARGUMENT_SPEC)
    address = module.params["address"]
    with OrvanCli(module) as cli:
        current = cli.show_or_fail(address)
        changes = settings_changes(current, module.params)
        missing = missing_settings(cli.capabilities_or_fail(current), changes)
        if missing:
            cli.fail_found(
                "The access point at %s has firmware %s, which does not have %s."
                % (address, current.get("firmware"), ", ".join(missing)),
                "needs_other_firmware",
            )

        before = dict((setting[1], current.get(setting[1])) for setting in SETTINGS)
        after = dict(before)
        for dummy_option, key, dummy_flag, value in changes:
            after[key] = canonical_address(value) if key in ADDRESS_KEYS else value
        restarted = False
        changed = bool(changes)
        # orvanap-cli's plan: what it writes, and in check mode what it would refuse.
        planned = dict(diff=dict(before=before, after=after))
        if changes and module.check_mode:
            plan = cli.plan_or_fail(["set", address] + set_arguments(changes))
            changed = bool(plan.get("changes"))
            planned = plan_result(plan)
        elif changes:
            written = cli.run_or_fail(["set", address] + set_arguments(changes))
            restarted = bool(written.get("restarted"))
            planned.update(write_result(written))
        new_ip = any(change[0] == "ip" for change in changes)
        module.exit_json(
            changed=changed,
            changed_settings=[change[0] for change in changes],
            settings=after,
            address=after["ip"] if new_ip else address,
            restarted=restarted,
            **planned
        )


if __name__ == "__main__":
    main()
