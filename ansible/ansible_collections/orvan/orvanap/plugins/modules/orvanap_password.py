#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_password
short_description: Change an OrvanAP access point's password
description:
  - Gives the access point the password I(new_password) (C(orvanap-cli passwd)),
    firmware 1.4 and later.
  - A password cannot be read back, so the module finds out which password the access
    point has by opening it. It tries the current password (I(password) or
    I(password_file)) first; when the access point takes it, the password is changed.
    When it refuses it, or does not answer (many access points drop a request with a
    password they do not know), the module opens it with I(new_password); when the access
    point takes that one, the password is already the new one and nothing is written.
    When neither opens it, the task fails with orvanap-cli's message for the current
    password.
  - On an access point that drops requests with a wrong password, a run after the change
    waits out orvanap-cli's time-out for the current password (four attempts, about ten
    seconds) before it tries the new one.
  - Check mode opens the access point in the same way and reports whether the password
    would be changed.
  - Neither password is ever logged, returned or shown in a diff.
  - In check mode orvanap-cli plans the write without sending it (C(--dry-run --json));
    changed comes from its plan, a plan that cannot be written fails the task with the
    refused items, and the diff shows the plan's values (secrets only as changed).
version_added: 0.1.0
author: OrvanAP developers (@orvanap)
extends_documentation_fragment:
  - orvan.orvanap.orvanap
  - orvan.orvanap.orvanap.cli
  - ansible.builtin.action_common_attributes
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
  platform:
    platforms: posix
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
    EXIT_NO_ANSWER,
    EXIT_PASSWORD_REFUSED,
    CliError,
    OrvanCli,
    argument_spec,
    create_module,
    plan_result,
    write_result,
)


ARGUMENT_SPEC = argument_spec(new_password=dict(type="str", required=True, no_log=True))


def open_access_point(cli, address, new_password):
    """The access point's show value and whether its password must change, or fails.

    The current password comes first: an access point that drops requests with an
    unknown password would leave a first try with the new one unanswered.
    """
    try:
        return cli.run(["show", address]), True
    except CliError as error:
        current_failure = error
    if current_failure.status not in (EXIT_PASSWORD_REFUSED, EXIT_NO_ANSWER):
        cli.fail(current_failure)
    try:
        return cli.run(["show", address], password=new_password), False
    except CliError as error:
        if error.status not in (EXIT_PASSWORD_REFUSED, EXIT_NO_ANSWER):
            cli.fail(error)
    cli.fail(current_failure)
    return None, False


def current_password(params):
    """The current password as orvanap-cli takes it (the password file's first line), or None
    when it is not known here."""
    if params["password"] is not None:
        return params["password"]
    if params["password_file"] is None:
        return None
    try:
        with open(params["password_file"], "rb") as file:
            line = file.readline()
    except OSError:
        return None
    return line.rstrip(b"\n").rstrip(b"\r").decode("utf-8", errors="replace")


def main():
    module = create_module(ARGUMENT_SPEC)
    address = module.params["address"]
    new_password = module.params["new_password"]
    with OrvanCli(module) as cli:
        current, change = open_access_point(cli, address, new_password)
        firmware = current.get("firmware") or ""
        # Older firmware opens with the default community whatever password is given.
        if not cli.capabilities_or_fail(current).get("password"):
            cli.fail_found(
                "The access point at %s has firmware %s, which cannot have a password of its "
                "own." % (address, firmware),
                "needs_other_firmware",
            )
        # Opened with the password it is to have: nothing to write.
        if change and current_password(module.params) == new_password:
            change = False
        args = ["passwd", address, "--new-password-file", cli.secret_file(new_password)]
        # Secrets have no values in a plan: it says only whether the password changes.
        result = {}
        if change and module.check_mode:
            plan = cli.plan_or_fail(args)
            change = bool(plan.get("changes"))
            result = plan_result(plan)
        elif change:
            result = write_result(cli.run_or_fail(args))
        module.exit_json(changed=change, firmware=firmware, **result)


if __name__ == "__main__":
    main()
