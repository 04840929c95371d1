#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_upgrade
short_description: Bring an OrvanAP access point to the firmware version of an image
description:
  - Reads the version text inside the firmware image (major and minor digit) and the
    access point's firmware version (C(orvanap-cli show)), and sends the image with
    C(orvanap-cli upgrade), which compares the two versions by their major and minor
    numbers.
  - A newer image is sent and the task is changed. An image of the version the access point
    runs already is not sent and the task is ok (unchanged), unless O(force) is given. An
    image older than the access point's firmware is refused and the task fails with
    orvanap-cli's message naming both versions, unless O(allow_downgrade) is given; firmware
    before 1.4 has no password and no MAC access control, so such a downgrade leaves the
    access point answering anyone.
  - orvanap-cli checks the image before it sends it, as the desktop program's upgrade
    dialog does (version text, version against the access point's firmware, checksum;
    C(.cfg) files are never sent), and fails the task when it refuses it. In check mode the
    versions are compared by the same rule (an older image fails the task there too) but the
    image is not checked against the access point.
  - The image is a file on the host that runs the module.
version_added: 0.1.0
author: OrvanAP developers
extends_documentation_fragment: orvan.orvanap.orvanap
options:
  image:
    description:
      - The firmware image file (image and checksum).
    type: path
    required: true
  allow_downgrade:
    description:
      - Send an image older than the firmware the access point runs
        (C(orvanap-cli upgrade --allow-downgrade)).
      - Firmware before 1.4 has no password and no MAC access control.
    type: bool
    default: false
  force:
    description:
      - Send an image of the version the access point runs already
        (C(orvanap-cli upgrade --force)); the task is then changed on every run.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
"""

EXAMPLES = r"""
- name: Every access point on firmware 2.1
  orvan.orvanap.orvanap_upgrade:
    address: "{{ ansible_host }}"
    password: "{{ vault_ap_password }}"
    image: /srv/firmware/orvanap-2.1.rom
  delegate_to: localhost
  throttle: 2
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
bytes:
  description: Image bytes sent.
  returned: when the image was sent
  type: int
  sample: 180224
already_installed:
  description: The access point ran the image's version already, so nothing was sent.
  returned: always
  type: bool
  sample: false
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    ArgumentSpec,
    OrvanModule,
    COrvanCli,
    DowngradeMessage,
    ImageVersion,
    UpgradeAction,
    UPGRADE_INSTALLED,
    UPGRADE_REFUSED,
)


ARGUMENT_SPEC = ArgumentSpec(
    image=dict(type="path", required=True),
    allow_downgrade=dict(type="bool", default=False),
    force=dict(type="bool", default=False),
)


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    strAddress = module.params["address"]
    strImage = module.params["image"]
    bAllowDowngrade = module.params["allow_downgrade"]
    bForce = module.params["force"]
    try:
        with open(strImage, "rb") as file:
            data = file.read()
    except OSError as error:
        module.fail_json(
            msg="The image file %s cannot be read: %s." % (strImage, error.strerror or error),
            status="usage",
        )
    imageVersion = ImageVersion(data)
    if imageVersion is None:
        module.fail_json(
            msg="The image file %s holds no firmware version text." % strImage, status="usage"
        )
    strImageVersion = "%d.%d" % imageVersion

    with COrvanCli(module) as cli:
        current = cli.ShowOrFail(strAddress)
        strFirmware = current.get("firmware") or ""
        strAction = UpgradeAction(strFirmware, imageVersion, bAllowDowngrade, bForce)
        result = dict(firmware=strFirmware, image_version=strImageVersion)
        if module.check_mode:
            # The real run leaves the decision to orvanap-cli; check mode foretells it.
            if strAction == UPGRADE_REFUSED:
                cli.RemoveSecrets()
                module.fail_json(
                    msg=DowngradeMessage(strFirmware, imageVersion), status="usage", **result
                )
            bSend = strAction != UPGRADE_INSTALLED
        else:
            upgrade = [
                "upgrade",
                strAddress,
                strImage,
                "--tftp-port",
                str(module.params["tftp_port"]),
            ]
            if bAllowDowngrade:
                upgrade.append("--allow-downgrade")
            if bForce:
                upgrade.append("--force")
            # An older image without allow_downgrade fails here with orvanap-cli's message.
            sent = cli.RunOrFail(upgrade, **result)
            bSend = not sent.get("already_installed", False)
            if bSend:
                result["bytes"] = sent.get("bytes")
        result["already_installed"] = not bSend
        result["diff"] = dict(
            before={"firmware": strFirmware},
            after={"firmware": strImageVersion if bSend else strFirmware},
        )
        module.exit_json(changed=bSend, **result)


if __name__ == "__main__":
    main()
