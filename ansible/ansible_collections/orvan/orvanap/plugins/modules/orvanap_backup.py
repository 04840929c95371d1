#!/usr/bin/python
# -*- coding: utf-8 -*-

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
author: OrvanAP developers
extends_documentation_fragment: orvan.orvanap.orvanap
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
    ArgumentSpec,
    OrvanModule,
    BackupDiffText,
    COrvanCli,
)


def ReadIfThere(strPath):
    try:
        with open(strPath, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


ARGUMENT_SPEC = ArgumentSpec(dest=dict(type="path", required=True))


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    strAddress = module.params["address"]
    strDest = os.path.abspath(module.params["dest"])
    strFolder = os.path.dirname(strDest)
    if os.path.isdir(strDest):
        module.fail_json(msg="%s is a folder, not a backup file." % strDest, status="usage")
    if not os.path.isdir(strFolder):
        module.fail_json(msg="The folder %s does not exist." % strFolder, status="usage")

    # The new file is made beside dest, so that putting it in place is one rename.
    try:
        strWork = tempfile.mkdtemp(prefix=".orvanap-backup-", dir=strFolder)
    except OSError as error:
        module.fail_json(
            msg="No file can be made in %s: %s." % (strFolder, error.strerror or error),
            status="usage",
        )
    try:
        strNew = os.path.join(strWork, os.path.basename(strDest))
        with COrvanCli(module) as cli:
            saved = cli.RunOrFail(["backup", strAddress, strNew], dest=strDest)
        with open(strNew, "rb") as file:
            newData = file.read()
        try:
            oldData = ReadIfThere(strDest)
        except OSError as error:
            module.fail_json(
                msg="%s cannot be read: %s." % (strDest, error.strerror or error), status="usage"
            )
        bChanged = oldData != newData
        if bChanged and not module.check_mode:
            os.replace(strNew, strDest)
        diff = dict(
            before_header=strDest if oldData is not None else "(absent)",
            after_header=strDest,
            before=BackupDiffText(oldData) if oldData is not None else "",
            after=BackupDiffText(newData, oldData),
        )
        module.exit_json(
            changed=bChanged,
            dest=strDest,
            mac_entries=saved.get("mac_entries", 0),
            mac_filter_saved=bool(saved.get("mac_filter_saved")),
            diff=diff,
        )
    finally:
        shutil.rmtree(strWork, ignore_errors=True)


if __name__ == "__main__":
    main()
