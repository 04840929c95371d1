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
  - Reads the version text inside the firmware image (major and minor digit) and the
    access point's firmware version (C(orvanap-cli show)), and sends the image
    (C(orvanap-cli upgrade)) when it is newer. The task is changed exactly when the image
    is sent.
  - An image of the version the access point runs is not sent (the task is ok) unless
    I(force) is set.
  - An image older than the access point's firmware is refused (the task fails naming both
    versions, in check mode too, and nothing is sent) unless I(allow_downgrade) is set.
    Firmware before 1.4 has no password and no MAC access control, so a downgrade below 1.4
    leaves the access point open to anyone.
  - orvanap-cli checks the image before it sends it, as the desktop program's upgrade
    dialog does (version text, version against the access point's firmware, checksum;
    C(.cfg) files are never sent), and fails the task when it refuses it. In check mode the
    versions are compared but the image is not checked against the access point.
  - The image is a file on the host that runs the module.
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
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    OrvanCli,
    argument_spec,
    create_module,
    downgrade_message,
    firmware_version,
    image_version,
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
    path = params["image"]
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        module.fail_json(
            msg="The image file %s cannot be read: %s." % (path, error.strerror or error),
            status="usage",
        )
    version = image_version(data)
    if version is None:
        module.fail_json(
            msg="The image file %s holds no firmware version text." % path, status="usage"
        )
    version_text = "%d.%d" % version

    with OrvanCli(module) as cli:
        current = cli.show_or_fail(params["address"])
        firmware = current.get("firmware") or ""
        plan = upgrade_plan(
            firmware_version(firmware), version, params["allow_downgrade"], params["force"]
        )
        send = plan == "send"
        result = dict(
            firmware=firmware,
            image_version=version_text,
            diff=dict(
                before={"firmware": firmware},
                after={"firmware": version_text if send else firmware},
            ),
        )
        # Refused here as well as by orvanap-cli, so that an orvanap-cli older than this
        # collection cannot send a downgrade that was not asked for.
        if plan == "refuse":
            module.fail_json(msg=downgrade_message(firmware, version), status="usage", **result)
        result["already_installed"] = plan == "skip"
        if plan == "send" and not module.check_mode:
            sent = cli.run_or_fail(upgrade_arguments(params), **result)
            result["already_installed"] = bool(sent.get("already_installed", False))
            send = not result["already_installed"]
            if send:
                result["bytes"] = sent.get("bytes")
            else:
                result["diff"]["after"] = dict(result["diff"]["before"])
        module.exit_json(changed=send, **result)


if __name__ == "__main__":
    main()
