#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages that tools/build-packages.sh made in FIRST (the fixture
# Packaging.BuildSourceAndBinary: source and binary packages from a clean copy of the tree):
#   packages_test.sh split FIRST VERSION APP_ID SOURCE_DIR
#       the split by need: which files each package holds, what it depends on (no Qt for
#       the command line and the simulator), the -dbgsym packages, the source package; the
#       desktop entry, metainfo, icons, man pages and manual in the desktop program's
#   packages_test.sh run FIRST VERSION SOURCE_DIR
#       the programs unpacked from the packages run where they lie: orvanap-cli and
#       orvanap-sim with orvanap-data only, on loopback, through the packages' autopkgtest
#       (debian/tests/cli-against-sim); --version of all three; the desktop program without
#       a display
#   packages_test.sh reproducible FIRST VERSION SECOND
#       a second build of the binary packages from the same tarball in another folder,
#       without ccache, with another umask, time zone and locale: every .deb is the same
#       to the byte
# Everything made here but SECOND is removed at the end, also on failure.
set -euo pipefail

mode=$1
first=$(realpath "$2")
version=$3
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "packages test: $*" >&2
    exit 1
}

arch=$(dpkg --print-architecture)
# The package file: orvanap-data is for every architecture.
deb() {
    local package_arch=$arch
    [[ $1 == orvanap-data ]] && package_arch=all
    echo "$first/${1}_${version}_$package_arch.deb"
}
for package in orvanap orvanap-cli orvanap-sim; do
    [[ -f $(deb $package) ]] || fail "no $(basename "$(deb $package)") in $first (did the build fixture run?)"
done

split() {
    local app_id=$1 source_dir=$2

    # --- the packages made --------------------------------------------------------------
    for file in "orvanap_$version.dsc" "orvanap_$version.tar.xz" \
        "$(basename "$(deb orvanap-data)")"; do
        [[ -f $first/$file ]] || fail "$file was not made"
    done
    local package
    for package in orvanap orvanap-cli orvanap-sim; do
        [[ -f $(deb $package-dbgsym) ]] || fail "no debug symbols package $package-dbgsym"
    done
    [[ $(dpkg-deb -f "$(deb orvanap-data)" Architecture) == all ]] ||
        fail "orvanap-data is not architecture-independent"
    for package in orvanap orvanap-cli orvanap-sim orvanap-data; do
        local file
        file=$(deb $package)
        [[ $(dpkg-deb -f "$file" Version) == "$version" ]] ||
            fail "$package has version $(dpkg-deb -f "$file" Version), not $version"
        [[ $(dpkg-deb -f "$file" Section Priority | tr '\n' ' ') == "Section: net Priority: optional " ]] ||
            fail "$package is not in section net with priority optional: $(dpkg-deb -f "$file" Section Priority)"
        # Nothing runs at installation: no service is started.
        if dpkg-deb --ctrl-tarfile "$file" | tar -t | grep -Eq '(pre|post)(inst|rm)$'; then
            fail "$package has maintainer scripts"
        fi
        dpkg-deb -c "$file" | awk '{print $6}' | sed 's,^\./,/,; s,/$,,' |
            grep -v '^/$' >"$work/$package.list"
        # Debian's copyright file, the same in each.
        cmp -s <(dpkg-deb --fsys-tarfile "$file" | tar -xO "./usr/share/doc/$package/copyright") \
            "$source_dir/debian/copyright" || fail "$package lacks debian/copyright as its copyright"
    done

    # --- dependencies: the command line and the simulator need no Qt -----------------------
    local depends
    for package in orvanap-cli orvanap-sim; do
        depends=$(dpkg-deb -f "$(deb $package)" Depends)
        grep -qi 'qt' <<<"$depends" && fail "$package depends on Qt: $depends"
        grep -q "orvanap-data (= $version)" <<<"$depends" ||
            fail "$package does not depend on orvanap-data (= $version): $depends"
        grep -q libsnmp <<<"$depends" || fail "$package does not depend on libsnmp: $depends"
        dpkg-deb -x "$(deb $package)" "$work/$package"
        if readelf -d "$work/$package/usr/bin/$package" | grep NEEDED | grep -qi qt; then
            fail "$package links a Qt library: $(readelf -d "$work/$package/usr/bin/$package" | grep NEEDED)"
        fi
    done
    depends=$(dpkg-deb -f "$(deb orvanap)" Depends)
    # libqt6keychain1: remembered passwords (shlibs); libsecret, which it loads, is recommended
    for needed in libqt6widgets6 libqt6keychain1 "orvanap-data (= $version)"; do
        grep -qF "$needed" <<<"$depends" || fail "orvanap does not depend on $needed: $depends"
    done
    grep -q qt6-translations-l10n <<<"$(dpkg-deb -f "$(deb orvanap)" Recommends)" ||
        fail "orvanap does not recommend Qt's translations"
    grep -q libsecret-1-0 <<<"$(dpkg-deb -f "$(deb orvanap)" Recommends)" ||
        fail "orvanap does not recommend libsecret, which keeps remembered passwords"

    # --- what each holds ------------------------------------------------------------------
    expect_in() {
        local package=$1
        shift
        for file in "$@"; do
            grep -qxF "$file" "$work/$package.list" || fail "$file is not in $package"
        done
    }
    expect_in orvanap-data /usr/share/orvanap/KV93L204.mib
    expect_in orvanap-cli /usr/bin/orvanap-cli /usr/share/man/man1/orvanap-cli.1.gz \
        /usr/share/bash-completion/completions/orvanap-cli \
        /usr/share/zsh/vendor-completions/_orvanap-cli
    expect_in orvanap-sim /usr/bin/orvanap-sim /usr/share/man/man1/orvanap-sim.1.gz
    expect_in orvanap /usr/bin/orvanap /usr/share/man/man1/orvanap.1.gz \
        "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
        /usr/share/icons/hicolor/scalable/apps/orvanap.svg
    local page
    for page in "$source_dir"/docs/manual/*; do
        expect_in orvanap "/usr/share/orvanap/manual/$(basename "$page")"
    done
    # The pictures are those the manual's pages show, no more.
    local shown
    shown=$(grep -ho '\.\./images/[A-Za-z0-9_-]*\.png' "$source_dir"/docs/manual/*.html |
        sed 's,^\.\./images/,,' | sort -u)
    [[ -n $shown ]] || fail "the manual shows no pictures"
    [[ $(grep '^/usr/share/orvanap/images/.' "$work/orvanap.list" | sed 's,.*/,,' | sort) == "$shown" ]] ||
        fail "orvanap's pictures are not those the manual shows: $(grep /images/. "$work/orvanap.list")"
    # Each file in one package only (folders aside), and the programs where they belong.
    local files
    files=$(for package in orvanap orvanap-cli orvanap-sim orvanap-data; do
        dpkg-deb -c "$(deb $package)" | awk '$1 !~ /^d/ {print $6}'
    done | sort | uniq -d)
    [[ -z $files ]] || fail "files in more than one package: $files"
    grep -q '^/usr/bin/' "$work/orvanap-data.list" && fail "orvanap-data holds a program"
    grep -q '^/usr/share/orvanap/manual' "$work/orvanap-cli.list" "$work/orvanap-sim.list" &&
        fail "the manual is outside the desktop program's package"

    # --- the desktop program's entry, metainfo, icons, man pages --------------------------
    local root=$work/orvanap
    dpkg-deb -x "$(deb orvanap)" "$root"
    local desktop=$root/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
    for line in 'Exec=orvanap' 'Icon=orvanap' 'Name[de]=OrvanAP'; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    for key in 'GenericName\[de\]' 'Comment\[de\]' 'Keywords\[de\]'; do
        grep -q "^$key=." "$desktop" || fail "the desktop entry has no German $key"
    done
    local metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
        cat "$work/appstream.log" >&2
        fail "appstreamcli validate: $metainfo"
    }
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the desktop entry"
    grep -q "<release version=\"$version\" date=\"" "$metainfo" ||
        fail "the metainfo's releases do not name $version"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
        fail "the metainfo names no project licence"
    for element in summary p li caption; do
        grep -q "<$element xml:lang=\"de\">" "$metainfo" || fail "the metainfo has no German $element"
    done
    for size in 16 22 24 32 48 64 128 256; do
        local png=$root/usr/share/icons/hicolor/${size}x${size}/apps/orvanap.png
        file "$png" | grep -q "PNG image data, $size x $size," ||
            fail "no ${size}x${size} PNG icon: $(file "$png")"
    done
    # As man shows them: the manual's usual title, and the version at the foot.
    for page in "$root/usr/share/man/man1/orvanap.1.gz" \
        "$work/orvanap-cli/usr/share/man/man1/orvanap-cli.1.gz" \
        "$work/orvanap-sim/usr/share/man/man1/orvanap-sim.1.gz"; do
        local name shown_page
        name=$(basename "$page" .1.gz)
        shown_page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1) ||
            fail "man cannot show $name(1): $shown_page"
        [[ $(head -n 1 <<<"$shown_page") =~ ^${name^^}\(1\)\ +General\ Commands\ Manual\ + ]] ||
            fail "$name(1) is headed '$(head -n 1 <<<"$shown_page")'"
        [[ $(tail -n 1 <<<"$shown_page") == "OrvanAP $version "* ]] ||
            fail "$name(1) does not name OrvanAP $version at its foot: '$(tail -n 1 <<<"$shown_page")'"
        grep -q "^ *$name " <<<"$shown_page" || fail "$name(1) does not read back"
    done
    echo "packages test: the source package and orvanap, orvanap-cli, orvanap-sim, orvanap-data" \
        "with their -dbgsym packages are split by need"
}

run() {
    local source_dir=$1
    # The command line and the simulator with their data only: no desktop program.
    local root=$work/root
    for package in orvanap-data orvanap-cli orvanap-sim; do
        dpkg-deb -x "$(deb $package)" "$root"
    done
    local bin=$root/usr/bin
    for program in orvanap-cli orvanap-sim; do
        local said
        said=$(timeout 30 "$bin/$program" --version) || fail "$program --version failed"
        [[ $said == "$program $version" ]] || fail "$program --version said '$said'"
    done
    # The packages' own test (autopkgtest's debian/tests), with these programs on PATH.
    mkdir -p "$work/autopkgtest"
    PATH=$bin:$PATH AUTOPKGTEST_TMP=$work/autopkgtest ORVANAP_FAST_TIMINGS=1 \
        timeout 300 "$source_dir/debian/tests/cli-against-sim" >"$work/autopkgtest.log" 2>&1 ||
        fail "debian/tests/cli-against-sim failed: $(cat "$work/autopkgtest.log")"
    local cli=("$bin/orvanap-cli" --port 16100 --discovery-address 127.255.255.255)
    export ORVANAP_FAST_TIMINGS=1

    # Without its MIB the program says where it looked: beside itself and in
    # ../share/orvanap (and in /usr/share/orvanap, where an installation may have it).
    mv "$root/usr/share/orvanap/KV93L204.mib" "$work/KV93L204.mib"
    local status=0
    timeout 60 "${cli[@]}" discover --polls 1 >/dev/null 2>"$work/nomib.log" || status=$?
    if [[ ! -e /usr/share/orvanap/KV93L204.mib ]]; then
        [[ $status -eq 1 ]] || fail "discover without the MIB ended with status $status"
        for place in "$bin/KV93L204.mib" "$root/usr/share/orvanap/KV93L204.mib"; do
            grep -qF "$place" "$work/nomib.log" ||
                fail "the message without the MIB does not name $place: $(cat "$work/nomib.log")"
        done
    fi
    mv "$work/KV93L204.mib" "$root/usr/share/orvanap/KV93L204.mib"

    # The desktop program beside them.
    dpkg-deb -x "$(deb orvanap)" "$root"
    local said
    said=$(QT_QPA_PLATFORM=offscreen timeout 60 "$bin/orvanap" --version) ||
        fail "the unpacked orvanap --version failed"
    [[ $said == "orvanap $version" ]] || fail "orvanap --version said '$said'"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$bin/orvanap" \
        >"$work/gui.out" 2>"$work/gui.err" || status=$?
    [[ $status -eq 1 ]] || fail "orvanap without a display ended with status $status"
    [[ $(wc -l <"$work/gui.err") -eq 1 && ! -s $work/gui.out ]] ||
        fail "orvanap without a display said more than one line: $(cat "$work/gui.out" "$work/gui.err")"
    echo "packages test: the unpacked programs run; --version says $version"
}

reproducible() {
    local second=$1
    local tarball
    tarball=$first/orvanap-$version.tar.gz
    [[ -f $tarball ]] || fail "no $tarball"
    # The time every file of the packages is clamped to: the changelog's, as
    # dpkg-buildpackage set it for the first build.
    tar -xzOf "$tarball" "orvanap-$version/debian/changelog" >"$work/changelog"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
    # The compiler runs again (no ccache), in a folder of another name and depth, with
    # another umask, time zone and language.
    if ! (umask 0002 && CCACHE_DISABLE=1 TZ=Pacific/Chatham LC_ALL=C.UTF-8 LANGUAGE=de \
        "$tools/build-packages.sh" --from "$tarball" --no-lintian "$second/other/place" -b); then
        fail "the second build failed"
    fi
    local different=()
    local count=0
    for file in "$first"/*.deb; do
        local name
        name=$(basename "$file")
        count=$((count + 1))
        [[ -f $second/other/place/$name ]] || fail "the second build made no $name"
        cmp -s "$file" "$second/other/place/$name" || different+=("$name")
    done
    [[ $count -ge 7 ]] || fail "only $count packages to compare"
    if [[ ${#different[@]} -gt 0 ]]; then
        for name in "${different[@]}"; do
            echo "$name differs:" >&2
            mkdir -p "$work/a/$name" "$work/b/$name"
            dpkg-deb -R "$first/$name" "$work/a/$name"
            dpkg-deb -R "$second/other/place/$name" "$work/b/$name"
            diff -r "$work/a/$name" "$work/b/$name" >&2 || true
        done
        fail "two builds with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH differ: ${different[*]}"
    fi
    echo "packages test: two builds with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH give the same" \
        "$count packages, byte for byte"
}

case $mode in
split) split "$4" "$5" ;;
run) run "$4" ;;
reproducible) reproducible "$4" ;;
*) fail "unknown mode $mode" ;;
esac
