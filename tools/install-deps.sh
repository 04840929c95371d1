#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages OrvanAP needs, and nothing that is already there.
# The one list of packages for builds, tests, the demo and CI, in groups by need; each
# group holds everything its targets need on a fresh Debian 12.
#   tools/install-deps.sh            build and test (as make test)
#   tools/install-deps.sh GROUP...   these groups (--list GROUP...: only name their packages):
#     package      make package: the Debian packages' build dependencies (debian/control's
#                  Build-Depends, which a test keeps equal, and build-essential),
#                  dpkg-buildpackage and lintian
#     demo         make demo, make sim: the three programs in a Release build, no tests
#     build        make build, make tsan, make translations: the Debug build with its
#                  tests' libraries and the developers' tools
#     lab          make lab: network namespaces, another SNMP agent, a plain TFTP server
#     test         make test: build, package (the package tests build the packages), lab,
#                  and the tools only tests run
#     dist         make dist: git
#     collection   make collection (and make package, which builds it too): ansible-galaxy
#     screenshots  tools/screenshots.sh: a real X server
#     bench        make bench: build and the benchmark peers
#     fuzz         make fuzz: build, clang, libFuzzer and the symbolizer
set -euo pipefail

# debian/control's Build-Depends, by name (debhelper-compat comes with debhelper).
package_build_depends=(
    debhelper cmake libcli11-dev librsvg2-bin libsnmp-dev libssl-dev mandoc ninja-build
    nlohmann-json3-dev pkg-config qt6-base-dev qt6-l10n-tools qt6-tools-dev qtkeychain-qt6-dev
)

packages=()
add_group() {
    case "$1" in
    package)
        packages+=("${package_build_depends[@]}"
            # what dpkg-buildpackage checks for besides Build-Depends (build-essential: the
            # compiler, make, dpkg-dev), and lintian
            build-essential dpkg-dev lintian)
        ;;
    demo)
        packages+=(
            # compilers and build tools
            g++ make cmake ninja-build pkg-config
            # core: SNMP codec and MIB, MD5
            libsnmp-dev libssl-dev
            # front ends
            qt6-base-dev libcli11-dev nlohmann-json3-dev
            # the desktop program's remembered passwords: the Secret Service through QtKeychain
            qtkeychain-qt6-dev
            # translations: lupdate and lrelease with their CMake support, Qt's own German
            # texts for the desktop program
            qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
            # the icons, drawn at build time, and the man pages, made from their mdoc source
            librsvg2-bin mandoc)
        ;;
    build)
        add_group demo
        packages+=(
            # ccache makes rebuilds fast, clang-format is make format
            ccache clang-format
            # the tests' libraries: GoogleTest
            libgtest-dev libgmock-dev)
        ;;
    lab) packages+=(iproute2 snmpd python3 tftpd-hpa) ;;
    test)
        add_group build
        add_group package
        add_group lab
        add_group dist
        packages+=(
            # net-snmp's command-line tools as an independent client
            snmp
            # the Ansible collection's tests: playbooks, ansible-galaxy and ansible-doc, and
            # the sanity checks run offline (validate-modules needs voluptuous; pep8, pylint)
            ansible-core python3-voluptuous pycodestyle pylint
            # checks of the installation: desktop entry, metainfo, man pages (mandoc's lint,
            # and man as users read them), PNG icons; shells for the completion tests
            desktop-file-utils appstream mandoc man-db file bash-completion zsh
            # the keyring tests: a Secret Service in a D-Bus session of their own
            # (dbus-run-session, dbus-send), and libsecret, which QtKeychain loads
            gnome-keyring dbus-daemon dbus-bin libsecret-1-0)
        ;;
    dist) packages+=(git) ;;
    collection) packages+=(ansible-core) ;;
    screenshots) packages+=(xvfb xauth) ;;
    bench)
        add_group build
        packages+=(tftp-hpa tftpd-hpa snmp snmpd libbenchmark-dev python3)
        ;;
    fuzz)
        add_group build
        packages+=(clang libclang-rt-14-dev llvm-14)
        ;;
    *)
        echo "install-deps: unknown group '$1'" >&2
        exit 2
        ;;
    esac
}

list=""
if [[ ${1:-} == --list ]]; then
    list=1
    shift
fi
[[ $# -gt 0 ]] || set -- test
for group in "$@"; do
    add_group "$group"
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
if [[ -n $list ]]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps: ${missing[*]} missing, and only root can install them:" \
            "run tools/install-deps.sh $* as root, then this again" >&2
        exit 1
    fi
    SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# snmpd and tftpd-hpa are here as programs the tests start themselves: their packages'
# system services must not start listening on this machine. policy-rc.d (Debian's switch
# for that) is in place only while we install, and only if the machine has none.
policy=/usr/sbin/policy-rc.d
own_policy=""
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    own_policy=1
fi
remove_policy() { if [ -n "$own_policy" ]; then $SUDO rm -f "$policy"; fi; }
trap remove_policy EXIT
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Nor at the next boot, for the services this run installed.
services=()
for p in "${missing[@]}"; do
    case "$p" in snmpd | tftpd-hpa) services+=("$p") ;; esac
done
if [ ${#services[@]} -gt 0 ] && [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now "${services[@]}" >/dev/null 2>&1 || true
fi
