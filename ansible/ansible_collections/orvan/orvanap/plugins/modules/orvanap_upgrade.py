#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: orvanap_upgrade
short_description: Bring an OrvanAP access point to the firmware version of an image
description:
  - Reads the version text inside the firmware image (major and minor digit) and the
    access point's firmware version (C(orvanap-cli show)), and sends the image
    (C(orvanap-cli upgrade)) only when the two differ in major or minor number. The task is
    changed exactly then.
  - orvanap-cli checks the image before it sends it, as the desktop program's upgrade
    dialog does (version text, version against the access point's firmware, checksum;
    C(.cfg) files are never sent), and fails the task when it refuses it. In check mode the
    versions are compared but the image is not checked against the access point.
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
"""

from ansible_collections.orvan.orvanap.plugins.module_utils.orvanap import (
    ArgumentSpec,
    OrvanModule,
    COrvanCli,
    FirmwareVersion,
    ImageVersion,
)


ARGUMENT_SPEC = ArgumentSpec(image=dict(type="path", required=True))


def main():
    module = OrvanModule(ARGUMENT_SPEC)
    strAddress = module.params["address"]
    strImage = module.params["image"]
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
        bSend = FirmwareVersion(strFirmware) != imageVersion
        result = dict(
            firmware=strFirmware,
            image_version=strImageVersion,
            diff=dict(
                before={"firmware": strFirmware},
                after={"firmware": strImageVersion if bSend else strFirmware},
            ),
        )
        if bSend and not module.check_mode:
            upgrade = [
                "upgrade",
                strAddress,
                strImage,
                "--tftp-port",
                str(module.params["tftp_port"]),
            ]
            sent = cli.RunOrFail(upgrade, **result)
            result["bytes"] = sent.get("bytes")
        module.exit_json(changed=bSend, **result)


if __name__ == "__main__":
    main()
