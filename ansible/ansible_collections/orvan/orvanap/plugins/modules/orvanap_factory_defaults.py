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
  - Check mode opens the access point as the real run would (a wrong password or an access
    point that does not answer fails it) and reports changed without touching it.
  - In check mode orvanap-cli plans the write without sending it (C(--dry-run --json));
    changed comes from its plan, and a plan that cannot be written fails the task with the
    refused items.
  - In diff mode the task reads the access point's settings first (C(orvanap-cli show)) and
    shows each going back to the factory's value; the factory's values themselves are the
    access point's own, known only once it has loaded them. The password shows only as
    hidden.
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
    support: full
    details: The settings now, each going back to the factory's value (one read more).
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
    argument_spec,
    factory_defaults_diff,
    run_device_action,
)


ARGUMENT_SPEC = argument_spec()


def main():
    run_device_action(
        ARGUMENT_SPEC, "defaults", "defaults_loaded", ("--yes",), shown_diff=factory_defaults_diff
    )


if __name__ == "__main__":
    main()
