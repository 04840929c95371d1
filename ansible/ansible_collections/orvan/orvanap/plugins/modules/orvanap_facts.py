#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_facts
short_description: Read an OrvanAP access point's settings into a fact
description:
  - Reads the access point's settings, WEP mode and default key and its MAC filter switch
    (C(orvanap-cli show)) into the host fact C(orvanap).
  - Reads only; never reports a change.
  - To find the access points of a network, use M(orvan.orvanap.orvanap_discovery_info),
    which returns them instead of setting facts.
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.facts
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
seealso:
  - module: orvan.orvanap.orvanap_discovery_info
"""

EXAMPLES = r"""
- name: Read the access point's settings
  orvan.orvanap.orvanap_facts:
    address: 198.51.100.20
    password_file: /etc/orvanap/hall.pass

- name: Show its SSID
  ansible.builtin.debug:
    msg: "{{ orvanap.ssid }} on channel {{ orvanap.channel }}, firmware {{ orvanap.firmware }}"
"""

RETURN = r"""
ansible_facts:
  description: The facts read.
  returned: always
  type: dict
  contains:
    orvanap:
      description:
        - The access point's settings as C(orvanap-cli show --json) gives them; what its
          firmware does not have is null. The WEP keys are never read.
      returned: always
      type: dict
      sample:
        address: 198.51.100.20
        name: AP-4
        ssid: office
        mac: 00:90:D1:00:00:04
        firmware: "2.0"
        channel: 11
        domain: 65
        domain_name: MKK
        associated_stations: 0
        ip: 198.51.100.20
        mask: 255.255.255.0
        gateway: 198.51.100.1
        dhcp: false
        rts_threshold: 2346
        ssid_broadcast: true
        wep: "off"
        wep_mode: 2
        default_key: 1
        mac_filter: false
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    create_module,
)


ARGUMENT_SPEC = argument_spec()


def main():
    module = create_module(ARGUMENT_SPEC)
    with OrvanCli(module) as cli:
        facts = {"orvanap": cli.show_or_fail(module.params["address"])}
        module.exit_json(changed=False, ansible_facts=facts)


if __name__ == "__main__":
    main()
