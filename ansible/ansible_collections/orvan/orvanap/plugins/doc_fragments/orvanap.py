# -*- coding: utf-8 -*-
# The options every module of this collection takes.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


# Ansible looks doc fragments up by this class name.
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
  tftp_port:
    description:
      - UDP port the access points take firmware images on.
    type: int
    default: 69
  discovery_address:
    description:
      - Where discovery broadcasts its request (orvanap-cli's C(--discovery-address));
        orvanap-cli's default is 255.255.255.255.
    type: str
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
  - A failure carries orvanap-cli's message in I(msg), its exit status in I(rc) and its
    meaning in I(status) (C(failed), C(usage), C(password_refused) or C(no_answer)).
  - Secrets (passwords, pass phrases, WEP keys) are never put on orvanap-cli's command
    line, never returned and never shown in a diff; the ones that orvanap-cli reads from
    files are written to a private temporary folder (mode 0700, files 0600) that is
    removed when the module ends.
"""
