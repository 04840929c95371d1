#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_facts
short_description: Read an OrvanAP access point's settings, or find the access points
description:
  - With I(address), reads the access point's settings, WEP mode and default key and its
    MAC filter switch (C(orvanap-cli show)) into the fact C(orvanap).
  - Without I(address), broadcasts on I(discovery_address) and lists the access points
    that answer (C(orvanap-cli discover)) in the fact C(orvanap_access_points).
  - Reads only; never reports a change.
version_added: 0.1.0
author: OrvanAP developers
extends_documentation_fragment: orvan.orvanap.orvanap
options:
  address:
    description:
      - The access point to read. Without it the module discovers access points instead.
    type: str
    required: false
  polls:
    description:
      - How many requests discovery broadcasts, 700 ms apart (as orvanap-cli discover).
    type: int
    default: 10
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
"""

EXAMPLES = r"""
- name: Read the access point's settings
  orvan.orvanap.orvanap_facts:
    address: 198.51.100.20
    password_file: /etc/orvanap/hall.pass

- name: Show its SSID
  ansible.builtin.debug:
    msg: "{{ orvanap.ssid }} on channel {{ orvanap.channel }}, firmware {{ orvanap.firmware }}"

- name: Find the access points of this LAN
  orvan.orvanap.orvanap_facts:
    discovery_address: 198.51.100.255
  delegate_to: localhost
  run_once: true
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
      returned: when I(address) is given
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
    orvanap_access_points:
      description: The access points that answered, in address order.
      returned: when I(address) is not given
      type: list
      elements: dict
      sample:
        - name: AP-4
          mac: 00:90:D1:00:00:04
          ip: 198.51.100.20
          mask: 255.255.255.0
          firmware: "2.0"
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    ArgumentSpec,
    OrvanModule,
    COrvanCli,
)


ARGUMENT_SPEC = ArgumentSpec(
    address=dict(type="str", required=False),
    polls=dict(type="int", default=10),
)


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    strAddress = module.params["address"]
    with COrvanCli(module) as cli:
        if strAddress:
            facts = {"orvanap": cli.ShowOrFail(strAddress)}
        else:
            discover = ["discover", "--polls", str(module.params["polls"])]
            facts = {"orvanap_access_points": cli.RunOrFail(discover)}
        module.exit_json(changed=False, ansible_facts=facts)


if __name__ == "__main__":
    main()
