#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The collection without a network (test_module_utils.py: shared code, the modules against a
# scripted stand-in for orvanap-cli, documentation, licence headers, changelog), run with
# the Python that ansible-playbook runs on when it is installed (the modules import
# Ansible), else with python3; nothing is written into the source tree.
#   unit_test.sh TESTS_DIR
set -euo pipefail

python=(python3)
if playbook=$(command -v ansible-playbook); then
    read -r -a python < <(sed -n '1s/^#! *//p' "$playbook")
fi
cd "$1"
PYTHONDONTWRITEBYTECODE=1 exec "${python[@]}" -B -m unittest -v test_module_utils
