# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

# The options the modules of this collection share.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


# Ansible looks doc fragments up by this class name: orvan.orvanap.orvanap is the one of the
# modules that work on one access point, orvan.orvanap.orvanap.cli the one of every module.
class ModuleDocFragment(object):
    DOCUMENTATION = r"""
options:
  address:
    description:
      - The access point's IP address.
      - With an inventory of access points, I(address) set to C({{ ansible_host }}) in
        C(module_defaults) gives every host its own.
    type: str
    required: true
  password:
    description:
      - The access point's password (firmware 1.4 and later; older firmware is opened
        with the default community).
      - Handed to orvanap-cli in its environment (C(ORVANAP_PASSWORD)), never on its
        command line, and never logged.
      - Without I(password) and I(password_file), orvanap-cli takes C(ORVANAP_PASSWORD)
        from the environment the module runs in.
    type: str
  password_file:
    description:
      - A file on the host that runs the module whose first line is the password.
      - Used when I(password) is not given.
    type: path
  tftp_port:
    description:
      - UDP port the access points take firmware images on (used by
        M(orvan.orvanap.orvanap_upgrade); every module takes it, so that C(module_defaults)
        can give it to the whole group).
    type: int
    default: 69
notes:
  - Secrets (passwords, pass phrases, WEP keys) are never put on orvanap-cli's command
    line, never returned and never shown in a diff; the ones that orvanap-cli reads from
    files are written to a private temporary folder (mode 0700, files 0600) that is
    removed when the module ends.
"""

    CLI = r"""
options:
  cli_path:
    description:
      - The orvanap-cli program, as a name looked up in C(PATH) or as a path.
    type: path
    default: orvanap-cli
  port:
    description:
      - UDP port of the access points' SNMP agents.
    type: int
    default: 161
  command_timeout:
    description:
      - Seconds one run of orvanap-cli may take before the module stops it and fails.
      - orvanap-cli bounds every request itself (four attempts of 1, 2, 3 and 4
        seconds); this only guards against a run that hangs.
    type: int
    default: 300
notes:
  - The modules run orvanap-cli with C(--json) on the host that runs the module (usually
    the controller, with a local connection or C(delegate_to) localhost); orvanap-cli
    must be installed there.
  - Every failure returns I(msg), what went wrong in words; I(error), a stable code;
    I(rc), orvanap-cli's exit status; and I(status), the exit status's meaning (C(failed)
    1, C(usage) 2, C(password_refused) 3, C(no_answer) 4).
  - When orvanap-cli fails, I(error) is its own code, as C(orvanap-cli --json) prints it
    (C(no_answer), C(no_answer_with_password), C(password_refused),
    C(write_settings_failed) and the others its manual lists; C(usage) or C(failed) for a
    failure no operation names).
  - "The failures a module finds itself have these codes, with the exit status orvanap-cli
    gives a failure of that kind: C(usage) (I(rc) 2) options that cannot be
    carried out as given; C(plan_refused) (I(rc) 2) orvanap-cli's plan refuses an item, and
    I(plan) says which and why; C(needs_other_firmware) (I(rc) 2) the firmware lacks what
    was asked; C(image_older_firmware) (I(rc) 2) an older image without I(allow_downgrade);
    C(read_mac_filter_failed) (I(rc) 1) the MAC filter switch reads neither on nor off;
    C(not_confirmed) (I(rc) 1) a change that leaves the MAC filter on with an empty table,
    without I(confirm_empty); C(cli_not_found) (I(rc) 127) orvanap-cli is not at
    I(cli_path); C(cli_not_run) (I(rc) 126) it is there but cannot be run; C(cli_timeout)
    (I(rc) 1) it did not end within I(command_timeout); C(cli_not_understood) (I(rc) 1) its
    output is not JSON or lacks what this collection reads (an older orvanap-cli)."
"""
