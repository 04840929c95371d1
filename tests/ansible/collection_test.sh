#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The collection as its users get it: tools/build-collection.py makes the tarball (as `make
# collection` does; twice, from copies with other file times, to the same bytes),
# `ansible-galaxy collection install --offline` installs it into a temporary folder, and ansible-doc finds every module there, with the licence, the
# changelog and the links in the installed metadata. Ansible reads only the configuration
# made here and contacts no server; everything made here is removed at the end.
#   collection_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(realpath "$1")
collection=$source_dir/ansible/ansible_collections/orvan/orvanap
skip_status=77

if ! command -v ansible-galaxy >/dev/null 2>&1 || ! command -v ansible-doc >/dev/null 2>&1; then
    echo "ansible collection test: skipped, ansible-galaxy is not installed" \
        "(tools/install-deps.sh installs Debian's ansible-core)"
    exit $skip_status
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-collection.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "ansible collection test: $*" >&2
    exit 1
}

while IFS= read -r name; do
    unset "$name"
done < <(compgen -e | grep '^ANSIBLE_' || true)
mkdir -p "$work/home" "$work/tmp" "$work/built" "$work/installed"
cat >"$work/ansible.cfg" <<EOF
[defaults]
home = $work/home
local_tmp = $work/tmp
collections_scan_sys_path = False
nocolor = True
[galaxy]
cache_dir = $work/home/galaxy_cache
EOF
export ANSIBLE_CONFIG=$work/ansible.cfg
export PYTHONDONTWRITEBYTECODE=1

# --- build, twice: the same bytes ---------------------------------------------------------------

# As make collection builds it; the second from a copy whose files have other times, a
# second later.
build() {
    timeout 300 "$source_dir/tools/build-collection.py" "$@" >"$work/build.log" 2>&1 ||
        fail "the build failed:
$(cat "$work/build.log")"
}
build "$work/built"
mapfile -t tarballs < <(find "$work/built" -name 'orvan-orvanap-*.tar.gz')
[[ ${#tarballs[@]} == 1 ]] || fail "the build made ${#tarballs[@]} tarballs"
tarball=${tarballs[0]}
cp -r "$collection" "$work/copy"
find "$work/copy" -exec touch -d '2001-02-03 04:05:06' {} +
sleep 1
build "$work/again" "$work/copy"
cmp "$tarball" "$work/again/$(basename "$tarball")" >&2 ||
    fail "two builds of the same collection differ"
version=$(sed -n 's/^version: *//p' "$collection/galaxy.yml")
[[ $(basename "$tarball") == "orvan-orvanap-$version.tar.gz" ]] ||
    fail "the tarball $(basename "$tarball") is not named after version $version"
if tar -tzf "$tarball" | grep -E '(__pycache__|\.pyc$|\.tar\.gz$)'; then
    fail "the tarball holds build leftovers"
fi

# --- install, offline ---------------------------------------------------------------------------

timeout 120 ansible-galaxy collection install --offline -p "$work/installed" "$tarball" \
    >"$work/install.log" 2>&1 || fail "the installation failed:
$(cat "$work/install.log")"
installed=$work/installed/ansible_collections/orvan/orvanap
for file in COPYING CHANGELOG.rst README.md changelogs/changelog.yaml meta/runtime.yml; do
    [[ -f $installed/$file ]] || fail "the installed collection has no $file"
done
cmp -s "$collection/COPYING" "$installed/COPYING" || fail "the installed COPYING differs"
# What ansible-galaxy wrote from galaxy.yml: the licence, and links to the home page the
# Debian packages name, as the rest of the project does.
homepage=$(sed -n 's/^Homepage: *//p' "$source_dir/debian/control")
python3 - "$installed/MANIFEST.json" "$homepage" <<'EOF' ||
import json, sys
info = json.load(open(sys.argv[1]))["collection_info"]
assert info["license"] == ["GPL-3.0-or-later"], info["license"]
for key in ("repository", "documentation", "homepage"):
    assert info[key] == sys.argv[2], (key, info[key])
assert info["issues"] is None, info["issues"]
assert all("(@" in author for author in info["authors"]), info["authors"]
EOF
    fail "MANIFEST.json lacks the licence, or its links are not $homepage"

# --- the modules are found where it was installed ---------------------------------------------

export ANSIBLE_COLLECTIONS_PATH=$work/installed
timeout 120 ansible-doc -t module orvan.orvanap.orvanap_restore >"$work/doc.txt" 2>&1 ||
    fail "ansible-doc does not find orvan.orvanap.orvanap_restore:
$(cat "$work/doc.txt")"
grep -q 'orvanap-cli restore' "$work/doc.txt" || fail "orvanap_restore's documentation is not shown:
$(cat "$work/doc.txt")"
grep -q "$installed" "$work/doc.txt" || fail "ansible-doc did not read the installed collection"
timeout 120 ansible-doc -t module -l orvan.orvanap >"$work/list.txt" 2>&1 ||
    fail "ansible-doc cannot list the collection: $(cat "$work/list.txt")"
expected=$(find "$collection/plugins/modules" -name 'orvanap_*.py' -printf 'orvan.orvanap.%f\n' |
    sed 's/\.py$//' | sort)
listed=$(awk '{print $1}' "$work/list.txt" | sort)
[[ $listed == "$expected" ]] || fail "ansible-doc lists other modules than the collection has:
$listed"
echo "ansible collection test: built $(basename "$tarball"), installed offline," \
    "$(wc -l <<<"$listed") modules found by ansible-doc"
