#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source and binary packages, built from a clean copy of the tree without the
# network, and lintian on all of them: an error or a warning fails.
#   tools/build-packages.sh [--from TARBALL] [--no-lintian] OUT_DIR [DPKG_BUILDPACKAGE_OPTIONS...]
#   tools/build-packages.sh --lintian-only OUT_DIR   (lintian on what a run made in OUT_DIR)
# OUT_DIR is emptied first. It gets orvanap-VERSION.tar.gz (tools/dist.sh --worktree, or
# a copy of TARBALL), the tree unpacked from it (removed when the build succeeds), and
# what dpkg-buildpackage makes beside that tree: by default the source package (.dsc, .tar.xz) and the binary packages with
# their -dbgsym packages (.deb), .buildinfo and .changes; build.log and lintian.log.
# Other options go to dpkg-buildpackage in place of the full build (-b: binary packages
# only); JOBS sets its parallel jobs, as make does.
set -euo pipefail

from=""
lint=1
build=1
while [[ $# -gt 0 ]]; do
    case $1 in
    --from)
        from=$(realpath "$2")
        shift 2
        ;;
    --no-lintian)
        lint=""
        shift
        ;;
    --lintian-only)
        build=""
        shift
        ;;
    *) break ;;
    esac
done
if [[ $# -lt 1 ]]; then
    echo "usage: tools/build-packages.sh [--from TARBALL] [--no-lintian] OUT_DIR" \
        "[DPKG_BUILDPACKAGE_OPTIONS...]" >&2
    echo "       tools/build-packages.sh --lintian-only OUT_DIR" >&2
    exit 2
fi
out=$1
shift

# lintian on the one .changes file of OUT_DIR: an error or a warning fails.
run_lintian() {
    local changes=("$out"/*.changes)
    if [[ ${#changes[@]} -ne 1 || ! -f ${changes[0]} ]]; then
        echo "build-packages: no single .changes file in $out" >&2
        exit 1
    fi
    if ! lintian --fail-on error,warning "${changes[0]}" >"$out/lintian.log" 2>&1; then
        cat "$out/lintian.log" >&2
        echo "build-packages: lintian found errors or warnings (above)" >&2
        exit 1
    fi
    echo "build-packages: lintian finds no error and no warning"
}
if [[ -z $build ]]; then
    out=$(cd "$out" && pwd)
    run_lintian
    exit 0
fi
build_options=("$@")
[[ ${#build_options[@]} -gt 0 ]] || build_options=(-F)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [[ -n $from ]]; then
    cp "$from" "$out/"
    tarball=$out/$(basename "$from")
else
    tarball=$("$source_dir/tools/dist.sh" --worktree "$out")
fi
tar -C "$out" -xzf "$tarball"
tree=${tarball%.tar.gz}

# debhelper gives the build a home of its own, where ccache would find neither its cache nor
# its settings: the cache is named here, with its size limit, and no other setting (no
# base_dir rewriting paths), so that the compiler sees what it would see without ccache.
# CCACHE_DISABLE=1 builds without it.
if command -v ccache >/dev/null && [[ -z ${CCACHE_DISABLE:-} ]]; then
    CCACHE_DIR=$(ccache -k cache_dir)
    CCACHE_MAXSIZE=$(ccache -k max_size)
    export CCACHE_DIR CCACHE_MAXSIZE CCACHE_CONFIGPATH=/dev/null
fi

# Without the network, where this user may take it away: the build must need none.
offline=()
if unshare --net true 2>/dev/null; then
    offline=(unshare --net)
elif unshare --map-root-user --net true 2>/dev/null; then
    offline=(unshare --map-root-user --net)
else
    echo "build-packages: cannot leave the network here (unshare); building with it" >&2
fi

echo "build-packages: dpkg-buildpackage ${build_options[*]} in $tree (log: $out/build.log)"
if ! (cd "$tree" && "${offline[@]}" dpkg-buildpackage -us -uc -j"${JOBS:-$(nproc)}" \
    "${build_options[@]}") >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log" >&2
    echo "build-packages: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi

rm -rf "$tree"
changes=("$out"/*.changes)
if [[ ${#changes[@]} -ne 1 || ! -f ${changes[0]} ]]; then
    echo "build-packages: dpkg-buildpackage made no single .changes file in $out" >&2
    exit 1
fi
if [[ -n $lint ]]; then
    run_lintian
fi
echo "build-packages: made in $out:"
for file in "$out"/*.deb "$out"/*.dsc "$out"/*.tar.xz; do
    if [[ -f $file ]]; then echo "  ${file##*/}"; fi
done
