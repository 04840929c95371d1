#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages OrvanAP needs, and nothing that is already there.
# The one list of packages for builds, tests, the demo and CI.
#   tools/install-deps.sh            build and test
#   tools/install-deps.sh bench      also the benchmark peers
#   tools/install-deps.sh fuzz       also clang, libFuzzer and the symbolizer (make fuzz)
set -euo pipefail

packages=(
    # build
    g++ make cmake ninja-build pkg-config clang-format ccache
    # core: SNMP codec and MIB, MD5
    libsnmp-dev libssl-dev
    # front ends
    qt6-base-dev libcli11-dev nlohmann-json3-dev
    # translations: lupdate and lrelease with their CMake support, Qt's own German texts
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # tests: GoogleTest, and net-snmp's command-line tools as an independent client
    libgtest-dev libgmock-dev snmp
    # the Ansible collection's tests: playbooks, ansible-galaxy and ansible-doc, and the
    # sanity checks run offline (validate-modules needs voluptuous; pep8, pylint)
    ansible-core python3-voluptuous pycodestyle pylint
    # the network-namespace lab (make lab, tests/lab): namespaces, another SNMP agent with a
    # pass_persist script, a plain TFTP server
    iproute2 snmpd python3 tftpd-hpa
    # screenshots and GUI runs without a display
    xvfb xauth
    # installation: icons drawn at build time, the .deb (make package) and its checks:
    # desktop entry, metainfo, man pages, lintian; shells for the completion tests
    librsvg2-bin dpkg-dev file desktop-file-utils appstream mandoc lintian
    bash-completion zsh
)

for group in "$@"; do
    case "$group" in
    bench) packages+=(tftp-hpa tftpd-hpa snmpd libbenchmark-dev python3) ;;
    fuzz) packages+=(clang libclang-rt-14-dev llvm-14) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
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
