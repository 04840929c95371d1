#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/install-deps.sh's groups against what they serve: the package group is exactly
# debian/control's Build-Depends and the tools make package runs (dpkg-buildpackage with
# build-essential, which it checks for too, and lintian); make test's group holds the
# build (which holds the demo's), the package build and the lab; an unknown group is
# refused. Nothing is installed here (--list).
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
script=$source_dir/tools/install-deps.sh
failures=0
fail() {
    echo "install-deps test: $*" >&2
    failures=$((failures + 1))
}

# Build-Depends by name: no versions, architectures or profiles; the first of alternatives.
build_depends=$(awk '
    /^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
    on && /^[ \t]/ { print; next }
    { on = 0 }' "$source_dir/debian/control" |
    tr ',' '\n' | sed 's/|.*//; s/[[(<].*//; s/[[:space:]]//g' | grep -v '^$' |
    sed 's/^debhelper-compat$/debhelper/' | sort -u)
[[ -n $build_depends ]] || fail "no Build-Depends in debian/control"
package_group=$("$script" --list package)
tools=$(printf '%s\n' build-essential dpkg-dev lintian | sort)
expected=$(printf '%s\n%s\n' "$build_depends" "$tools" | sort -u)
diff -u <(echo "$expected") <(echo "$package_group") >&2 ||
    fail "the package group is not debian/control's Build-Depends and $(echo $tools)"

contains() {
    local group=$1 part=$2 missing
    missing=$(comm -13 <("$script" --list "$group") <("$script" --list "$part"))
    [[ -z $missing ]] || fail "the $group group lacks the $part group's $(echo $missing)"
}
contains build demo
contains test build
contains test package
contains test lab
contains bench build
contains fuzz build
[[ $("$script" --list) == $("$script" --list test) ]] || fail "no group is not the test group"

status=0
"$script" --list bogus >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "an unknown group ended with status $status"

[[ $failures -eq 0 ]] || exit 1
echo "install-deps test: the groups hold what their targets need"
