#!/usr/bin/env bash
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
    # the Ansible collection's playbook test
    ansible-core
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
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
