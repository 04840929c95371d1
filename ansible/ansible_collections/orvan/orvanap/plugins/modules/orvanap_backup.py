#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_backup
short_description: Save an OrvanAP access point's settings to a backup file
description:
  - Saves the access point's settings, MAC filter and table and its password (scrambled, as
    the backup format keeps it) with C(orvanap-cli backup) into a new file beside I(dest),
    and puts it in place of I(dest) only when its content differs. The task is changed
    exactly then.
  - The file is readable and writable by its owner only, as orvanap-cli creates it; a file
    that replaces I(dest) takes its place in one step, so I(dest) is always a complete file.
  - In check mode the access point is read and the content compared, but I(dest) is left
    as it is.
  - The diff shows the file's lines with the password line hidden.
  - Runs on the host that runs the module; I(dest) is a path there.
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
options:
  dest:
    description:
      - The backup file. Its folder must exist.
    type: path
    required: true
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
"""

EXAMPLES = r"""
- name: Nightly backup of every access point
  orvan.orvanap.orvanap_backup:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    dest: "/var/backups/orvanap/{{ inventory_hostname }}.cfg"
  delegate_to: localhost
"""

RETURN = r"""
dest:
  description: The backup file.
  returned: always
  type: str
  sample: /var/backups/orvanap/hall.cfg
mac_entries:
  description: How many MAC table entries the backup holds.
  returned: always
  type: int
  sample: 2
mac_filter_saved:
  description: Whether the MAC filter switch and table are in the backup (firmware 1.4 and later).
  returned: always
  type: bool
"""

import os
import shutil
import tempfile

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    backup_diff_text,
    create_module,
    fail,
)


def read_if_there(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


ARGUMENT_SPEC = argument_spec(dest=dict(type="path", required=True))


def main():
    module = create_module(ARGUMENT_SPEC)
    address = module.params["address"]
    dest = os.path.abspath(module.params["dest"])
    folder = os.path.dirname(dest)
    if os.path.isdir(dest):
        fail(module, "%s is a folder, not a backup file." % dest, "usage")
    if not os.path.isdir(folder):
        fail(module, "The folder %s does not exist." % folder, "usage")

    # The new file is made beside dest, so that putting it in place is one rename.
    try:
        work = tempfile.mkdtemp(prefix=".orvanap-backup-", dir=folder)
    except OSError as error:
        fail(module, "No file can be made in %s: %s." % (folder, error.strerror or error), "usage")
    try:
        new_path = os.path.join(work, os.path.basename(dest))
        with OrvanCli(module) as cli:
            saved = cli.run_or_fail(["backup", address, new_path], dest=dest)
        with open(new_path, "rb") as file:
            new_data = file.read()
        try:
            old_data = read_if_there(dest)
        except OSError as error:
            fail(module, "%s cannot be read: %s." % (dest, error.strerror or error), "usage")
        changed = old_data != new_data
        if changed and not module.check_mode:
            os.replace(new_path, dest)
        diff = dict(
            before_header=dest if old_data is not None else "(absent)",
            after_header=dest,
            before=backup_diff_text(old_data) if old_data is not None else "",
            after=backup_diff_text(new_data, old_data),
        )
        module.exit_json(
            changed=changed,
            dest=dest,
            mac_entries=saved.get("mac_entries") or 0,
            mac_filter_saved=bool(saved.get("mac_filter_saved")),
            diff=diff,
        )
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
