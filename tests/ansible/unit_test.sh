#!/usr/bin/env bash
# The collection's shared code and documentation (test_module_utils.py), run with the Python
# that ansible-playbook runs on when it is installed (the modules import Ansible), else with
# python3; nothing is written into the source tree.
#   unit_test.sh TESTS_DIR
set -euo pipefail

python=(python3)
if playbook=$(command -v ansible-playbook); then
    read -r -a python < <(sed -n '1s/^#! *//p' "$playbook")
fi
cd "$1"
PYTHONDONTWRITEBYTECODE=1 exec "${python[@]}" -B -m unittest -v test_module_utils
