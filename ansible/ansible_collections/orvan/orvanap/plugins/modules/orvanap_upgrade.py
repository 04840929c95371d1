#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, OrvanAP developers
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
# SPDX-License-Identifier: GPL-3.0-or-later

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_upgrade
short_description: Bring an OrvanAP access point to the firmware version of an image
description:
  - Asks orvanap-cli what an upgrade would do with the image on the access point
    (C(orvanap-cli show --image), which reads the image's version text and compares it with
    the access point's firmware), and sends the image (C(orvanap-cli upgrade)) when it is
    newer. The task is changed exactly when the image is sent.
  - An image of the version the access point runs is not sent (the task is ok) unless
    I(force) is set.
  - An image older than the access point's firmware is refused (the task fails naming both
    versions, in check mode too, and nothing is sent) unless I(allow_downgrade) is set.
    Firmware before 1.4 has no password and no MAC access control, so a downgrade below 1.4
    leaves the access point open to anyone.
  - orvanap-cli checks the image first, as the desktop program's upgrade dialog does
    (version text, version against the access point's firmware, checksum; C(.cfg) files
    are never sent), and fails the task when it refuses it, in check mode too.
  - The image is a file on the host that runs the module.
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
  image:
    description:
      - The firmware image file (image and checksum).
    type: path
    required: true
  allow_downgrade:
    description:
      - Send an image older than the access point's firmware (orvanap-cli's
        C(--allow-downgrade)). Without it such an image is refused and the task fails.
    type: bool
    default: false
  force:
    description:
      - Send the image even when the access point runs its version already (orvanap-cli's
        C(--force)); the task is then changed on every run.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
"""

EXAMPLES = r"""
- name: Every access point on firmware 2.1
  orvan.orvanap.orvanap_upgrade:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    image: /srv/firmware/orvanap-2.1.rom
  delegate_to: localhost
  throttle: 2

- name: Back to 2.0 after a faulty 2.1, on purpose
  orvan.orvanap.orvanap_upgrade:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    image: /srv/firmware/orvanap-2.0.rom
    allow_downgrade: true
  delegate_to: localhost
"""

RETURN = r"""
firmware:
  description: The access point's firmware version before the task, as it reports it.
  returned: always
  type: str
  sample: 1.4b.2
image_version:
  description: The image's version (major.minor).
  returned: always
  type: str
  sample: "2.1"
already_installed:
  description: Whether the access point already ran the image's version, so that nothing was sent.
  returned: unless the task failed
  type: bool
  sample: false
bytes:
  description: Image bytes sent.
  returned: when the image was sent
  type: int
  sample: 180224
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
    OrvanCli,
    argument_spec,
    create_module,
    downgrade_message,
    upgrade_plan,
)


ARGUMENT_SPEC = argument_spec(
    image=dict(type="path", required=True),
    allow_downgrade=dict(type="bool", default=False),
    force=dict(type="bool", default=False),
)


def upgrade_arguments(params):
    args = ["upgrade", params["address"], params["image"], "--tftp-port", str(params["tftp_port"])]
    if params["allow_downgrade"]:
        args.append("--allow-downgrade")
    if params["force"]:
        args.append("--force")
    return args


def main():
    module = create_module(ARGUMENT_SPEC)
    params = module.params
    with OrvanCli(module) as cli:
        # orvanap-cli checks the image and says what upgrade would do with it.
        current = cli.show_or_fail(params["address"], image=params["image"])
        firmware = current.get("firmware") or ""
        upgrade = cli.capabilities_or_fail(current).get("upgrade")
        if not isinstance(upgrade, dict):
            cli.fail_found(
                "orvanap-cli did not say what an upgrade would do with %s." % params["image"],
                "cli_not_understood",
            )
        version_text = upgrade.get("image_version")
        plan = upgrade_plan(upgrade, params["allow_downgrade"], params["force"])
        send = plan == "send"
        result = dict(
            firmware=firmware,
            image_version=version_text,
            diff=dict(
                before={"firmware": firmware},
                after={"firmware": version_text if send else firmware},
            ),
        )
        # orvanap-cli would refuse it: said here, in check mode too, and nothing is run.
        if plan == "refuse":
            cli.fail_found(downgrade_message(firmware, upgrade), "image_older_firmware", **result)
        result["already_installed"] = plan == "skip"
        if plan == "send" and module.check_mode:
            result["plan"] = cli.plan_or_fail(upgrade_arguments(params), **result)
        elif plan == "send":
            sent = cli.run_or_fail(upgrade_arguments(params), **result)
            for key in ("plan", "verify", "snapshot"):
                if key in sent:
                    result[key] = sent[key]
            result["already_installed"] = bool(sent.get("already_installed", False))
            send = not result["already_installed"]
            if send:
                result["bytes"] = sent.get("bytes")
            else:
                result["diff"]["after"] = dict(result["diff"]["before"])
        module.exit_json(changed=send, **result)


if __name__ == "__main__":
    main()
