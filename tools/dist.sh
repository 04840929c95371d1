#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source tarball orvanap-VERSION.tar.gz, with everything under orvanap-VERSION/; the
# version is the one CMakeLists.txt's project() sets. The Debian packages build from it as
# it is (it holds debian/).
#   tools/dist.sh OUT_DIR              HEAD, with git archive: the release tarball, the
#                                      same bytes for the same commit (make dist)
#   tools/dist.sh --worktree OUT_DIR   the files of the working tree as git sees them,
#                                      committed or not, new ones too, ignored ones not
#                                      (make package and the package tests build what is
#                                      being edited); outside a git checkout, the tree
#                                      without its build folders
# Prints the tarball's path.
set -euo pipefail

worktree=""
if [[ ${1:-} == --worktree ]]; then
    worktree=1
    shift
fi
if [[ $# -ne 1 ]]; then
    echo "usage: tools/dist.sh [--worktree] OUT_DIR" >&2
    exit 2
fi
out=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=$(sed -n 's/^project(OrvanAP VERSION \([0-9][0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
if [[ -z $version ]]; then
    echo "dist: no version in the project() line of $source_dir/CMakeLists.txt" >&2
    exit 1
fi
name=orvanap-$version
mkdir -p "$out"
tarball=$(cd "$out" && pwd)/$name.tar.gz

in_git() { git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; }

if [[ -z $worktree ]]; then
    if ! in_git; then
        echo "dist: $source_dir is not a git checkout; tools/dist.sh --worktree packs its files" >&2
        exit 1
    fi
    if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no) ]]; then
        echo "dist: the tarball holds HEAD; changes not committed are not in it" >&2
    fi
    # git writes the same bytes for the same commit: the files' times are the commit's.
    git -C "$source_dir" archive --format=tar.gz --prefix="$name/" -o "$tarball" HEAD
else
    list=$(mktemp)
    trap 'rm -f "$list"' EXIT
    if in_git; then
        # Tracked files that still exist, and new files that are not ignored.
        git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do
                [[ -f $source_dir/$file || -L $source_dir/$file ]] && printf '%s\0' "$file"
            done >"$list"
    else
        # What a build in place leaves behind is left out, as .gitignore does.
        (cd "$source_dir" && find . -mindepth 1 \
            \( -path './build' -o -path './build-*' -o -path './obj-*' -o -name '__pycache__' \
            -o -path './debian/.debhelper' -o -path './debian/tmp' -o -path './debian/files' \
            -o -path './debian/debhelper-build-stamp' -o -path './debian/*.substvars' \
            -o -path './debian/*.debhelper.log' \
            -o \( -type d \( -path './debian/orvanap' -o -path './debian/orvanap-*' \) \) \) \
            -prune -o \( -type f -o -type l \) -printf '%P\0') >"$list"
    fi
    tar -C "$source_dir" --null -T "$list" --sort=name --owner=0 --group=0 --numeric-owner \
        --transform "s,^,$name/," -czf "$tarball"
fi
echo "$tarball"
