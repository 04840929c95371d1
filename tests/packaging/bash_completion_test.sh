#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# orvanap-cli's bash completion as bash-completion loads it: commands, the options of
# each command (global ones too, wherever they stand), option values and file arguments.
#   bash_completion_test.sh COMPLETION_SCRIPT
set -uo pipefail

script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
touch "$work/hall.cfg" "$work/firmware.rom"
cd "$work" || exit 1

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck source=/dev/null
source "$script" || exit 1

failures=0
# expect "COMMAND LINE" "EXPECTED WORDS": the candidates completing the line's last word,
# in any order. A line ending in a space completes an empty word.
expect() {
    local line=$1 expected=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _orvanap_cli orvanap-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got want
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' ')
    want=$(printf '%s\n' $expected | sort -u | tr '\n' ' ')
    if [[ $got != "$want" ]]; then
        echo "completing '$line': expected [$want], got [$got]" >&2
        failures=$((failures + 1))
    fi
}

global="-h --help --version --port --tftp-port --discovery-address --interface --json --password-file
    --no-journal --journal-keep"
# Every command on access points takes several at once.
fleet="--all --inventory --failed-only --jobs --password-map"
expect "orvanap-cli " \
    "discover show set wep mac passwd reset defaults backup restore upgrade apply history diff undo"
expect "orvanap-cli re" "reset restore"
expect "orvanap-cli --port 16100 --json s" "show set"
# Before the command, --dry-run for the write that follows.
expect "orvanap-cli -" "$global --dry-run"
expect "orvanap-cli --port 16100 --d" "--discovery-address --dry-run"
expect "orvanap-cli discover -" "$global --polls"
expect "orvanap-cli set 192.0.2.20 --ssid office -" \
    "$global $fleet --dry-run --name --ssid --channel --rts --ip --mask --gateway --dhcp
     --ssid-broadcast"
expect "orvanap-cli set 192.0.2.20 --dhcp " "on off"
expect "orvanap-cli set 192.0.2.20 --ssid-broadcast o" "on off"
expect "orvanap-cli set 192.0.2.20 --channel " ""
expect "orvanap-cli wep 192.0.2.20 " "off 64 128"
expect "orvanap-cli wep 192.0.2.20 64 -" \
    "$global $fleet --dry-run --passphrase-file --keys-file --default-key"
expect "orvanap-cli wep 192.0.2.20 64 --keys-file " "hall.cfg firmware.rom"
expect "orvanap-cli mac 192.0.2.20 " "list filter add remove import clear"
expect "orvanap-cli mac 192.0.2.20 filter " "on off"
expect "orvanap-cli mac 192.0.2.20 import h" "hall.cfg"
expect "orvanap-cli mac 192.0.2.20 clear -" "$global $fleet --dry-run -y --yes"
expect "orvanap-cli passwd 192.0.2.20 --new-password-file f" "firmware.rom"
expect "orvanap-cli defaults 192.0.2.20 --y" "--yes"
expect "orvanap-cli --password-file h" "hall.cfg"
expect "orvanap-cli --password-file hall.cfg backup 192.0.2.20 " "hall.cfg firmware.rom"
expect "orvanap-cli restore 192.0.2.20 h" "hall.cfg"
expect "orvanap-cli upgrade 192.0.2.20 f" "firmware.rom"
expect "orvanap-cli upgrade 192.0.2.20 firmware.rom --t" "--tftp-port"
expect "orvanap-cli upgrade 192.0.2.20 firmware.rom -" \
    "$global $fleet --dry-run --allow-downgrade --force"
# The address has no completion; nor has anything after a command's last argument.
expect "orvanap-cli show " ""
expect "orvanap-cli backup 192.0.2.20 hall.cfg " ""
# --all and --inventory stand in for the addresses: the folder comes next.
expect "orvanap-cli backup --all h" "hall.cfg"
expect "orvanap-cli restore --inventory hall.cfg f" "firmware.rom"
expect "orvanap-cli backup --all --password-map h" "hall.cfg"
# The commands of the journal and of templates.
expect "orvanap-cli apply h" "hall.cfg"
expect "orvanap-cli apply hall.cfg --all -" "$global $fleet --dry-run -y --yes"
expect "orvanap-cli diff 192.0.2.20 h" "hall.cfg"
expect "orvanap-cli diff 192.0.2.20 --journal " ""
expect "orvanap-cli undo 192.0.2.20 -" "$global --dry-run --journal --partial -y --yes"
expect "orvanap-cli history 192.0.2.20 -" "$global"

[[ $failures -eq 0 ]] || exit 1
echo "bash completion: every case completes as expected"
