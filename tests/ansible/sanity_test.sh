#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ansible's own sanity checks of the collection, offline: ansible-test's runner installs its
# tools from the network, so its checkers are run here as it runs them, with the settings
# of its sanity configuration:
#   validate-modules  ansible-core's validator (documentation against argument specs,
#                     licence header, author format, return values), as a collection
#   pep8              Debian's pycodestyle, 160 columns, ansible-test's ignore list
#   pylint            Debian's pylint with ansible-test's collection settings and plugins,
#                     and PEP 8 names enforced (invalid-name, which ansible-test leaves off)
# They run on the Python of ansible-playbook (the one that has Ansible); nothing is written
# into the source tree. Skipped (status 77) when ansible-core or a checker is missing
# (tools/install-deps.sh installs them).
#   sanity_test.sh validate-modules|pep8|pylint SOURCE_DIR
set -euo pipefail

check=$1
source_dir=$(realpath "$2")
collections=$source_dir/ansible
collection=$collections/ansible_collections/orvan/orvanap
skip_status=77

skip() {
    echo "ansible sanity $check: skipped, $* (tools/install-deps.sh installs it)"
    exit $skip_status
}

playbook=$(command -v ansible-playbook) || skip "ansible-playbook is not installed"
read -r -a python < <(sed -n '1s/^#! *//p' "$playbook")
sanity=$("${python[@]}" -c 'import ansible_test, os; print(os.path.dirname(ansible_test.__file__))' \
    2>/dev/null)/_util/controller/sanity || skip "ansible-test is not installed"
version=$("${python[@]}" -c 'import sys, yaml; print(yaml.safe_load(open(sys.argv[1]))["version"])' \
    "$collection/galaxy.yml")

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-sanity.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PYTHONDONTWRITEBYTECODE=1
# Ansible reads no configuration but this, and finds the collection only in the repository.
while IFS= read -r name; do
    unset "$name"
done < <(compgen -e | grep '^ANSIBLE_' || true)
printf '[defaults]\nhome = %s\nlocal_tmp = %s\n' "$work/home" "$work/tmp" >"$work/ansible.cfg"
export ANSIBLE_CONFIG=$work/ansible.cfg
export ANSIBLE_COLLECTIONS_PATH=$collections

cd "$collection"
mapfile -t python_files < <(find plugins -name '*.py' | sort)
status=0
case $check in
validate-modules)
    "${python[@]}" -c 'import voluptuous' 2>/dev/null || skip "python3-voluptuous is not installed"
    "${python[@]}" "$sanity/validate-modules/validate.py" --format plain --arg-spec \
        --collection ansible_collections/orvan/orvanap --collection-version "$version" \
        plugins/modules/*.py || status=$?
    ;;
pep8)
    "${python[@]}" -m pycodestyle --version >/dev/null 2>&1 || skip "pycodestyle is not installed"
    ignore=$(grep -v '^#' "$sanity/pep8/current-ignore.txt" | sort | paste -sd, -)
    "${python[@]}" -m pycodestyle --max-line-length 160 --config /dev/null --ignore "$ignore" \
        "${python_files[@]}" "$source_dir/tests/ansible/test_module_utils.py" || status=$?
    ;;
pylint)
    "${python[@]}" -m pylint --version >/dev/null 2>&1 || skip "pylint is not installed"
    plugins=$(find "$sanity/pylint/plugins" -maxdepth 1 -name '*.py' ! -name '__init__.py' \
        -printf '%f\n' | sed 's/\.py$//' | sort | paste -sd, -)
    ANSIBLE_TEST_MODULES_PATH=$collection/plugins/modules/ \
        ANSIBLE_TEST_MODULE_UTILS_PATH=$collection/plugins/module_utils/ \
        PYLINTHOME=$work/pylint PYTHONPATH=$sanity/pylint/plugins:$collections \
        "${python[@]}" -m pylint --jobs 1 --reports n --score n --max-line-length 160 \
        --max-complexity 20 --rcfile "$sanity/pylint/config/collection.cfg" \
        --load-plugins "$plugins,pylint.extensions.mccabe" \
        --collection-name orvan.orvanap --collection-version "$version" \
        --enable invalid-name --good-names i,j,k,ex,Run,__metaclass__ \
        "${python_files[@]}" || status=$?
    ;;
*)
    echo "sanity_test.sh: unknown check '$check'" >&2
    exit 2
    ;;
esac
if [[ $status != 0 ]]; then
    echo "ansible sanity $check: failed (status $status)" >&2
    exit 1
fi
echo "ansible sanity $check: clean (${#python_files[@]} files)"
