#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_factory_defaults
short_description: Load an OrvanAP access point's factory defaults
description:
  - Makes the access point load its factory defaults and restart (C(orvanap-cli defaults
    --yes)). Every setting goes back to the factory's value, the password, WEP keys and
    MAC access control table too; running the task is the confirmation that orvanap-cli
    otherwise asks for.
  - Afterwards the access point opens with its factory password (the default community);
    later tasks must use it. Save a backup first (M(orvan.orvanap.orvanap_backup)) to put
    the settings back with M(orvan.orvanap.orvanap_restore).
  - Not idempotent - whether an access point holds its factory values cannot be read, so
    the task loads them and reports changed on every run.
  - Check mode opens the access point (C(orvanap-cli show)), so that a wrong password or
    an access point that does not answer fails as the real run would, and reports changed
    without touching it.
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
    details: Reports changed without loading the factory defaults.
  diff_mode:
    support: none
  platform:
    platforms: posix
notes:
  - The task is changed on every run, in check mode too.
seealso:
  - module: orvan.orvanap.orvanap_restart
  - module: orvan.orvanap.orvanap_backup
  - module: orvan.orvanap.orvanap_restore
"""

EXAMPLES = r"""
- name: Save what the access point holds
  orvan.orvanap.orvanap_backup:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    dest: "/var/backups/orvanap/{{ inventory_hostname }}-before-defaults.cfg"
  delegate_to: localhost

- name: Start again from the factory's values
  orvan.orvanap.orvanap_factory_defaults:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
  delegate_to: localhost
"""

RETURN = r"""
defaults_loaded:
  description: Whether the access point loaded its factory defaults (false in check mode).
  returned: always
  type: bool
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    argument_spec,
    run_device_action,
)


ARGUMENT_SPEC = argument_spec()


def main():
    run_device_action(ARGUMENT_SPEC, "defaults", "defaults_loaded", ("--yes",))


if __name__ == "__main__":
    main()
