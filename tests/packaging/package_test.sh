#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of this build: CPack makes it in a temporary folder, dpkg-deb unpacks
# it into a temporary root, and the unpacked programs run from there: orvanap-sim and
# orvanap-cli on loopback (127.0.0.x, broadcast 127.255.255.255 only), orvanap --version
# offscreen. The desktop entry, icons, metainfo, man pages and completions must be in it,
# and lintian must find no error.
# Everything made here is removed at the end, also on failure.
#   package_test.sh BUILD_DIR GUI(ON|OFF) APP_ID DATA_INSTALL_DIR
set -euo pipefail
# shellcheck source=../support/start_sim.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/start_sim.sh"

build=$1
gui=$2
app_id=$3
data_install_dir=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-package.XXXXXX")
work=$(realpath "$work")
sim_pid=""
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}

# --- build and unpack ---------------------------------------------------------------------

if ! timeout 240 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
    >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
fi
debs=("$work"/out/orvanap_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single orvanap_*.deb"
deb=${debs[0]}

control=$(dpkg-deb -f "$deb")
for field in "Package: orvanap" "Section: net" "Priority: optional"; do
    grep -qx "$field" <<<"$control" || fail "control lacks '$field'"
done
# dpkg-shlibdeps found the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsnmp; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
if [[ $gui == ON ]]; then
    grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
fi
# Nothing runs at installation: no maintainer scripts, so no service is started.
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control-files"
if grep -Eq '(pre|post)(inst|rm)$' "$work/control-files"; then
    fail "the package has maintainer scripts: $(tr '\n' ' ' <"$work/control-files")"
fi

# Lintian finds no error (the warnings it may give are listed in the README).
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian found errors"
}

root=$work/root
dpkg-deb -x "$deb" "$root"

# --- what is in it ------------------------------------------------------------------------

expected=(
    usr/bin/orvanap-cli
    usr/bin/orvanap-sim
    usr/share/orvanap/KV93L204.mib
    usr/share/orvanap/manual/index.html
    usr/share/orvanap/manual/manual.css
    usr/share/orvanap/images/settings-1x.png
    usr/share/man/man1/orvanap-cli.1.gz
    usr/share/man/man1/orvanap-sim.1.gz
    usr/share/bash-completion/completions/orvanap-cli
    usr/share/zsh/vendor-completions/_orvanap-cli
    usr/share/doc/orvanap/copyright
    usr/share/doc/orvanap/changelog.gz
)
if [[ $gui == ON ]]; then
    expected+=(
        usr/bin/orvanap
        usr/share/man/man1/orvanap.1.gz
        "usr/share/applications/$app_id.desktop"
        "usr/share/metainfo/$app_id.metainfo.xml"
        usr/share/icons/hicolor/scalable/apps/orvanap.svg
    )
fi
for file in "${expected[@]}"; do
    [[ -f $root/$file ]] || fail "$file is not in the package"
done
[[ $(stat -c %a "$root/usr/bin/orvanap-cli") == 755 ]] || fail "orvanap-cli is not mode 755"
# Every page of the manual, and every picture a page shows, came along.
for page in "$build"/share/orvanap/manual/*; do
    [[ -f $root/usr/share/orvanap/manual/$(basename "$page") ]] ||
        fail "manual page $(basename "$page") is not in the package"
done
zcat "$root/usr/share/man/man1/orvanap-cli.1.gz" | grep -q '^\.Nm orvanap-cli$' ||
    fail "the orvanap-cli man page does not read back"

if [[ $gui == ON ]]; then
    for size in 16 22 24 32 48 64 128 256; do
        png=$root/usr/share/icons/hicolor/${size}x${size}/apps/orvanap.png
        file "$png" | grep -q "PNG image data, $size x $size," ||
            fail "no ${size}x${size} PNG icon: $(file "$png")"
    done
    desktop=$root/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
    grep -qx 'Exec=orvanap' "$desktop" || fail "the desktop entry does not start orvanap"
    grep -qx 'Icon=orvanap' "$desktop" || fail "the desktop entry does not name the icon"
    metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
        cat "$work/appstream.log" >&2
        fail "appstreamcli validate: $metainfo"
    }
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the desktop entry"
    grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
fi

# --- the unpacked programs run where they lie -----------------------------------------------

bin=$root/usr/bin
# The simulator on a port of its own.
start_sim "$bin/orvanap-sim" "$work/sim.log" --duration 60 || true
port=$sim_port
[[ -n $port ]] || fail "the unpacked orvanap-sim did not start: $(cat "$work/sim.log")"

cli=("$bin/orvanap-cli" --port "$port" --discovery-address 127.255.255.255)
export ORVANAP_FAST_TIMINGS=1
found=$(timeout 60 "${cli[@]}" discover --polls 2 --json) ||
    fail "the unpacked orvanap-cli discover failed"
for address in 127.0.0.2 127.0.0.3 127.0.0.4; do
    grep -q "\"$address\"" <<<"$found" || fail "discover did not list $address: $found"
done
shown=$(ORVANAP_PASSWORD=vindle timeout 60 "${cli[@]}" show 127.0.0.4) ||
    fail "the unpacked orvanap-cli show failed"
grep -q 'AP-4' <<<"$shown" || fail "show 127.0.0.4 did not name AP-4: $shown"

if [[ $gui == ON ]]; then
    version=$(QT_QPA_PLATFORM=offscreen timeout 60 "$bin/orvanap" --version 2>/dev/null) ||
        fail "the unpacked orvanap --version failed"
    [[ $version =~ ^orvanap\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "orvanap --version said '$version'"
fi

# Without its MIB the program says where it looked: beside itself and in ../share/orvanap.
# (Skipped when an installation in the configured folder would be found instead.)
if [[ ! -e $data_install_dir/KV93L204.mib ]]; then
    mv "$root/usr/share/orvanap/KV93L204.mib" "$work/KV93L204.mib"
    status=0
    timeout 60 "${cli[@]}" discover --polls 1 >/dev/null 2>"$work/nomib.log" || status=$?
    [[ $status -eq 1 ]] || fail "discover without the MIB ended with status $status"
    for place in "$bin/KV93L204.mib" "$root/usr/share/orvanap/KV93L204.mib" \
        "$data_install_dir/KV93L204.mib"; do
        grep -qF "$place" "$work/nomib.log" ||
            fail "the message without the MIB does not name $place: $(cat "$work/nomib.log")"
    done
fi
echo "package test: $(basename "$deb") builds, unpacks and runs"
