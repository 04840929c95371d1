#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_discovery_info
short_description: Find the OrvanAP access points of a network
description:
  - Broadcasts on I(discovery_address) and returns the access points that answer
    (C(orvanap-cli discover)), in address order.
  - Returns them as I(access_points) and sets no facts, as an C(_info) module does; register
    the result to use it. M(orvan.orvanap.orvanap_facts) reads one access point's settings
    into facts.
  - Reads only; never reports a change. Needs no password.
  - Not part of the C(group/orvan.orvanap.orvanap) action group, whose defaults (I(address),
    I(password)) it does not take; give it its options in the task.
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  platform:
    platforms: posix
options:
  discovery_address:
    description:
      - Where the request is broadcast (orvanap-cli's C(--discovery-address)); orvanap-cli's
        default is 255.255.255.255, every interface that can broadcast.
      - A subnet's broadcast address (such as C(198.51.100.255)) finds the access points of
        that subnet only.
    type: str
  polls:
    description:
      - How many requests are broadcast, 700 ms apart (as orvanap-cli discover).
    type: int
    default: 10
seealso:
  - module: orvan.orvanap.orvanap_facts
"""

EXAMPLES = r"""
- name: Find the access points of this LAN
  orvan.orvanap.orvanap_discovery_info:
    discovery_address: 198.51.100.255
  register: found
  delegate_to: localhost
  run_once: true

- name: List them
  ansible.builtin.debug:
    msg: "{{ item.name }} ({{ item.mac }}) at {{ item.ip }}, firmware {{ item.firmware }}"
  loop: "{{ found.access_points }}"
  run_once: true
"""

RETURN = r"""
access_points:
  description: The access points that answered, in address order.
  returned: always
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
    OrvanCli,
    cli_argument_spec,
    create_module,
)


ARGUMENT_SPEC = cli_argument_spec(
    discovery_address=dict(type="str"),
    polls=dict(type="int", default=10),
)


def main():
    module = create_module(ARGUMENT_SPEC)
    with OrvanCli(module) as cli:
        found = cli.run_or_fail(["discover", "--polls", str(module.params["polls"])])
        module.exit_json(changed=False, access_points=found)


if __name__ == "__main__":
    main()
