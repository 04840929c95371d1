#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make dist's tarball: orvanap-VERSION.tar.gz with every file of HEAD under
# orvanap-VERSION/ (debian/ too, so that the packages build from it), the same bytes
# every time; and the working-tree tarball the package build starts from: the files git
# knows and new ones, no ignored ones. Skipped (77) outside a git checkout.
#   dist_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
if ! command -v git >/dev/null || ! git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1; then
    echo "dist test: skipped, $source_dir is not a git checkout"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-dist.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "dist test: $*" >&2
    exit 1
}
name=orvanap-$version

made=$("$source_dir/tools/dist.sh" "$work/one" 2>/dev/null)
[[ $made == "$work/one/$name.tar.gz" ]] || fail "dist made '$made', not $name.tar.gz"
"$source_dir/tools/dist.sh" "$work/two" >/dev/null 2>&1
cmp -s "$work/one/$name.tar.gz" "$work/two/$name.tar.gz" || fail "two tarballs of HEAD differ"
tar -tzf "$made" | grep -v '/$' | sort >"$work/listed"
git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s,^,$name/," | sort >"$work/head"
diff -u "$work/head" "$work/listed" >&2 || fail "the tarball does not hold exactly HEAD's files"
for file in CMakeLists.txt COPYING debian/changelog debian/control debian/rules; do
    grep -qxF "$name/$file" "$work/listed" || fail "$file is not in the tarball"
done

# The working tree's tarball, in a small repository of its own: changed and new files come
# along, ignored and deleted ones do not.
repo=$work/repo
mkdir -p "$repo/tools" "$repo/build"
cp "$source_dir/tools/dist.sh" "$repo/tools/"
grep '^project(' "$source_dir/CMakeLists.txt" >"$repo/CMakeLists.txt"
printf 'build/\n' >"$repo/.gitignore"
echo kept >"$repo/kept"
echo gone >"$repo/gone"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=test -c user.email=test@example.org commit -qm files
echo changed >"$repo/kept"
echo new >"$repo/new"
echo ignored >"$repo/build/ignored"
rm "$repo/gone"
made=$("$repo/tools/dist.sh" --worktree "$work/tree") || fail "dist --worktree failed"
tar -tzf "$made" | sort >"$work/tree-listed"
printf '%s\n' .gitignore CMakeLists.txt kept new tools/dist.sh | sed "s,^,$name/," |
    sort >"$work/tree-expected"
diff -u "$work/tree-expected" "$work/tree-listed" >&2 ||
    fail "the working tree's tarball does not hold the tree's files as git sees them"
[[ $(tar -xzOf "$made" "$name/kept") == changed ]] ||
    fail "the working tree's tarball holds the committed file, not the changed one"
echo "dist test: $name.tar.gz holds HEAD, the same bytes twice; the working tree's holds its files"
