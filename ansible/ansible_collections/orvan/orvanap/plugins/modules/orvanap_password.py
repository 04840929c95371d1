#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_password
short_description: Change an OrvanAP access point's password
description:
  - Gives the access point the password I(new_password) (C(orvanap-cli passwd)),
    firmware 1.4 and later.
  - A password cannot be read back; the module first opens the access point with
    I(new_password). When the access point takes it, the password is already the new one
    and nothing is written. Otherwise the access point is opened with I(password) (or
    I(password_file)) and the password changed.
  - Neither password is ever logged, returned or shown in a diff.
version_added: 0.1.0
author: OrvanAP developers
extends_documentation_fragment: orvan.orvanap.orvanap
options:
  new_password:
    description:
      - The new password, 1 to 16 printable Latin-1 characters.
    type: str
    required: true
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
"""

EXAMPLES = r"""
- name: This quarter's password
  orvan.orvanap.orvanap_password:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password_old }}"
    new_password: "{{ vault_ap_password }}"
  delegate_to: localhost
"""

RETURN = r"""
firmware:
  description: The access point's firmware version.
  returned: always
  type: str
  sample: "2.0"
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    ArgumentSpec,
    OrvanModule,
    CCliError,
    COrvanCli,
    HasOwnPassword,
)

EXIT_PASSWORD_REFUSED = 3


ARGUMENT_SPEC = ArgumentSpec(new_password=dict(type="str", required=True, no_log=True))


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    strAddress = module.params["address"]
    strNewPassword = module.params["new_password"]
    with COrvanCli(module) as cli:
        failure = None
        try:
            current = cli.Run(["show", strAddress], strPassword=strNewPassword)
        except CCliError as error:
            failure = error
        bChange = failure is not None
        if bChange:
            if failure.m_nStatus != EXIT_PASSWORD_REFUSED:
                cli.Fail(failure)
            # The current password must open it, in check mode too.
            current = cli.ShowOrFail(strAddress)
        strFirmware = current.get("firmware") or ""
        # Older firmware opens with the default community whatever password is given.
        if not HasOwnPassword(strFirmware):
            module.fail_json(
                msg="The access point at %s has firmware %s, which cannot have a password of its "
                "own." % (strAddress, strFirmware),
                status="usage",
            )
        if bChange and not module.check_mode:
            cli.RunOrFail(
                ["passwd", strAddress, "--new-password-file", cli.SecretFile(strNewPassword)]
            )
        module.exit_json(changed=bChange, firmware=strFirmware)


if __name__ == "__main__":
    main()
