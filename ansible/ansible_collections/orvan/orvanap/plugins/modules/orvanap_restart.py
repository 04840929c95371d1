#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_restart
short_description: Restart an OrvanAP access point
description:
  - Restarts the access point (C(orvanap-cli reset)). It is silent for a few seconds while
    it starts again; the next task's requests wait for it within orvanap-cli's retries.
  - Not idempotent - a restart has no state to compare, so the task restarts the access
    point and reports changed on every run. Guard it with C(when) or a handler where it
    should run only after a change.
  - Check mode opens the access point (C(orvanap-cli show)), so that a wrong password or
    an access point that does not answer fails as the real run would, and reports changed
    without restarting it.
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
    details: Reports changed without restarting the access point.
  diff_mode:
    support: none
  platform:
    platforms: posix
notes:
  - The task is changed on every run, in check mode too.
seealso:
  - module: orvan.orvanap.orvanap_factory_defaults
"""

EXAMPLES = r"""
- name: Restart the access points one at a time
  orvan.orvanap.orvanap_restart:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
  delegate_to: localhost
  throttle: 1
"""

RETURN = r"""
restarted:
  description: Whether the access point accepted the restart (false in check mode).
  returned: always
  type: bool
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    argument_spec,
    run_device_action,
)


ARGUMENT_SPEC = argument_spec()


def main():
    run_device_action(ARGUMENT_SPEC, "reset", "restarted")


if __name__ == "__main__":
    main()
