#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One version everywhere: CMakeLists.txt's project() sets it (and the release date beside
# it); the programs print it, the metainfo's releases carry it with the date, and
# debian/changelog's top entry and the Ansible collection's galaxy.yml must say the same.
#   version_test.sh VERSION RELEASE_DATE SOURCE_DIR METAINFO CLI SIM [GUI]
set -euo pipefail

version=$1
release_date=$2
source_dir=$3
metainfo=$4
cli=$5
sim=$6
gui=${7:-}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failures=0
fail() {
    echo "version test: $*" >&2
    failures=$((failures + 1))
}

changelog=$source_dir/debian/changelog
said=$(dpkg-parsechangelog -l "$changelog" -SVersion)
[[ $said == "$version" ]] || fail "debian/changelog's top entry is $said, CMakeLists.txt says $version"
said=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -SDate)" +%F)
[[ $said == "$release_date" ]] ||
    fail "debian/changelog's top entry is of $said, CMakeLists.txt's release date is $release_date"

galaxy=$source_dir/ansible/ansible_collections/orvan/orvanap/galaxy.yml
said=$(sed -n 's/^version: *\([^ #]*\).*/\1/p' "$galaxy")
[[ $said == "$version" ]] || fail "galaxy.yml says version '$said', CMakeLists.txt says $version"

grep -q "<release version=\"$version\" date=\"$release_date\"/>" "$metainfo" ||
    fail "the metainfo's releases do not hold $version of $release_date: $(grep -A2 '<releases>' "$metainfo")"

programs=("orvanap-cli:$cli" "orvanap-sim:$sim")
[[ -n $gui ]] && programs+=("orvanap:$gui")
for entry in "${programs[@]}"; do
    name=${entry%%:*}
    path=${entry#*:}
    status=0
    said=$(QT_QPA_PLATFORM=offscreen timeout 60 "$path" --version 2>"$errors") || status=$?
    [[ $status -eq 0 ]] || fail "$name --version ended with status $status: $(cat "$errors")"
    [[ $said == "$name $version" ]] || fail "$name --version said '$said'"
done

[[ $failures -eq 0 ]] || exit 1
echo "version test: $version everywhere"
