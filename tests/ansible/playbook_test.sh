#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Ansible collection against orvanap-sim on loopback: site.yml runs in check mode (with
# a diff), for real, and once more, then maintenance.yml once (restore, restart, factory
# defaults, upgrade rules, a password change on an access point that drops a wrong
# password), and site.yml with a wrong password. The first two runs of site.yml must report
# every writing task changed, the third none, the last must fail as the access point
# refused the password; no secret may show in any output. Ansible reads only the
# configuration made here (ANSIBLE_CONFIG, ANSIBLE_HOME and the temporary folders in the
# test's own folder; the collection from the repository; nothing from the network).
# The simulators (127.0.0.3-6, broadcast 127.255.255.255; 127.0.0.7 dropping requests with
# a wrong password) are stopped by their PIDs; everything made here is removed at the end,
# also on failure.
#   playbook_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=../support/start_sim.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/start_sim.sh"

bin=$1
source_dir=$2
here=$source_dir/tests/ansible
skip_status=77

if ! command -v ansible-playbook >/dev/null 2>&1; then
    echo "ansible test: skipped, ansible-playbook is not installed" \
        "(tools/install-deps.sh installs Debian's ansible-core)"
    exit $skip_status
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanap-ansible.XXXXXX")
work=$(realpath "$work")
# orvanap-cli's journal stays in the test's folder, never in the real home.
export XDG_STATE_HOME="$work/state"
sim_pid=""
main_sim_pid=""
cleanup() {
    stop_sim
    sim_pid=$main_sim_pid
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "ansible test: $*" >&2
    exit 1
}

# --- the simulator ------------------------------------------------------------------------

ap_password=Lab-Pass-31
new_ap_password=New-Pass-57
wrong_password=Wrong-Pass-93
wep_phrase="lab phrase Qx7"
wep_keys=(0A1B2C3D4E 5F60718293)
# Short restarts: the next task's first attempts find the access point back.
start_sim "$bin/orvanap-sim" "$work/sim.log" --duration 280 --restart-ms 200 \
    --ap "127.0.0.3,firmware=1.4b.2,password=$ap_password" \
    --ap "127.0.0.4,firmware=2.0,password=$ap_password" \
    --ap "127.0.0.5,firmware=2.0,password=$ap_password" \
    --ap "127.0.0.6,firmware=2.0,password=$ap_password" || true
port=$sim_port
main_sim_pid=$sim_pid
[[ -n $port ]] || fail "orvanap-sim did not start: $(cat "$work/sim.log")"
start_sim "$bin/orvanap-sim" "$work/drop-sim.log" --duration 280 --restart-ms 200 \
    --drop-bad-community \
    --ap "127.0.0.7,firmware=2.0,password=$ap_password" || true
drop_port=$sim_port
[[ -n $drop_port ]] || fail "the second orvanap-sim did not start: $(cat "$work/drop-sim.log")"
for version in 2.1 2.0 1.3; do
    "$bin/orvanap-sim" --make-image "$version" 20000 "$work/firmware-$version.rom" >/dev/null ||
        fail "orvanap-sim could not make a firmware image"
done
# The upgrade options that orvanap-cli has; maintenance.yml sends forced and older images
# only through one that has them.
cli_upgrade_options=false
if "$bin/orvanap-cli" upgrade --help 2>/dev/null | grep -q -- '--allow-downgrade'; then
    cli_upgrade_options=true
else
    echo "ansible test: orvanap-cli has no --allow-downgrade: forced and older images are" \
        "not sent"
fi

# --- Ansible, configured only from here -----------------------------------------------------

while IFS= read -r name; do
    unset "$name"
done < <(compgen -e | grep '^ANSIBLE_' || true)
mkdir -p "$work/home" "$work/tmp" "$work/backups"
cat >"$work/ansible.cfg" <<EOF
[defaults]
home = $work/home
local_tmp = $work/tmp/local
remote_tmp = $work/tmp/remote
collections_scan_sys_path = False
retry_files_enabled = False
nocolor = True
stdout_callback = default
forks = 5
EOF
export ANSIBLE_CONFIG=$work/ansible.cfg
export ANSIBLE_COLLECTIONS_PATH=$source_dir/ansible
export PYTHONDONTWRITEBYTECODE=1
# orvanap-cli's short retry schedule, for tests only; the restarts above are shorter.
export ORVANAP_FAST_TIMINGS=1

# The secrets go in a private vars file, not on ansible-playbook's command line.
(
    umask 077
    cat >"$work/vars.json" <<EOF
{
  "orvanap_cli": "$bin/orvanap-cli",
  "orvanap_port": $port,
  "orvanap_tftp_port": $((port + 1)),
  "orvanap_drop_port": $drop_port,
  "cli_upgrade_options": $cli_upgrade_options,
  "backup_dir": "$work/backups",
  "firmware_image": "$work/firmware-2.1.rom",
  "firmware_image_same": "$work/firmware-2.0.rom",
  "firmware_image_older": "$work/firmware-1.3.rom",
  "old_firmware_image": "$work/firmware-1.3.rom",
  "ap_password": "$ap_password",
  "new_ap_password": "$new_ap_password",
  "wep_phrase": "$wep_phrase",
  "wep_keys": ["${wep_keys[0]}", "${wep_keys[1]}"]
}
EOF
    echo "{\"ap_password\": \"$wrong_password\"}" >"$work/wrong.json"
)

# play PHASE LOG [ansible-playbook options...]: the status of a run of site.yml (PLAYBOOK
# when set); its output in LOG.
play() {
    local phase=$1 log=$2
    shift 2
    local status=0 started=$SECONDS
    timeout 240 ansible-playbook -i "$here/inventory.ini" "$here/${PLAYBOOK:-site.yml}" \
        -e "@$work/vars.json" -e "phase=$phase" "$@" >"$log" 2>&1 || status=$?
    echo "$(basename "$log" .log) $((SECONDS - started)) s" >>"$work/times"
    echo "$status"
}

# expect_recap LOG HOST CHANGED [IGNORED]: the recap line of HOST says CHANGED changes, no
# failure and IGNORED (default 0) failures ignored.
expect_recap() {
    grep -Eq "^$2 +: ok=[0-9]+ +changed=$3 +unreachable=0 +failed=0 .*ignored=${4:-0}\b" "$1" ||
        fail "$(basename "$1"): $2 is not 'changed=$3 ... failed=0 ... ignored=${4:-0}':
$(sed -n '/PLAY RECAP/,$p' "$1")"
}

# --- check mode, with a diff ----------------------------------------------------------------

log=$work/check.log
status=$(play check "$log" --check --diff)
[[ $status == 0 ]] || fail "the check-mode run ended with status $status:
$(cat "$log")"
for host in ap3 ap4; do
    expect_recap "$log" "$host" 5
    [[ ! -e $work/backups/$host.cfg ]] || fail "check mode wrote $host.cfg"
done
expect_recap "$log" ap5 1
# Check mode's diff is orvanap-cli's plan, in the backup file's key names.
grep -q '"SSID": "lab-ap4"' "$log" || fail "the diff does not show the new SSID:
$(cat "$log")"
grep -q 'Community_String = (hidden)' "$log" || fail "the backup diff does not hide the password"
if grep -q 'Community_String = "' "$log"; then
    fail "the backup diff shows the scrambled password"
fi

# --- for real, then nothing left to change ---------------------------------------------------

log=$work/first.log
status=$(play first "$log" --diff)
[[ $status == 0 ]] || fail "the first run ended with status $status:
$(cat "$log")"
for host in ap3 ap4; do
    expect_recap "$log" "$host" 5
    [[ $(stat -c %a "$work/backups/$host.cfg") == 600 ]] ||
        fail "$host.cfg is not readable by its owner only"
done
expect_recap "$log" ap5 1

log=$work/second.log
status=$(play second "$log")
[[ $status == 0 ]] || fail "the second run ended with status $status:
$(cat "$log")"
for host in ap3 ap4 ap5; do
    expect_recap "$log" "$host" 0
done

# --- restore, restart, factory defaults, upgrade rules, a dropping access point ----------------

log=$work/maintenance.log
status=$(PLAYBOOK=maintenance.yml play once "$log")
[[ $status == 0 ]] || fail "the maintenance run ended with status $status:
$(cat "$log")"
# ap6: the settings twice, the backup, two restores (one in check mode), three restarts,
# three factory defaults and, with orvanap-cli's upgrade options, two upgrades; the refused
# downgrade is the one failure ignored.
if [[ $cli_upgrade_options == true ]]; then
    expect_recap "$log" ap6 13 1
else
    expect_recap "$log" ap6 11 1
fi
expect_recap "$log" ap7 1

# --- a wrong password -------------------------------------------------------------------------

log=$work/refused.log
status=$(play second "$log" --limit access_points -e "@$work/wrong.json" -vvv)
[[ $status == 2 ]] || fail "the run with a wrong password ended with status $status:
$(cat "$log")"
grep -q 'The access point refused the password' "$log" ||
    fail "the failure does not carry orvanap-cli's message:
$(cat "$log")"
grep -q '"status": "password_refused"' "$log" || fail "the failure does not name its status"
grep -q '"rc": 3' "$log" || fail "the failure does not carry orvanap-cli's exit status 3"
grep -q '"error": "password_refused"' "$log" || fail "the failure does not carry its error code"

# --- no secret anywhere ---------------------------------------------------------------------------

for log in "$work"/check.log "$work"/first.log "$work"/second.log "$work"/maintenance.log \
    "$work"/refused.log; do
    for secret in "$ap_password" "$new_ap_password" "$wrong_password" "$wep_phrase" \
        "${wep_keys[@]}"; do
        if grep -qF -- "$secret" "$log"; then
            fail "$(basename "$log") shows a secret"
        fi
    done
done
echo "ansible test: check mode, first run, second run, maintenance and a refused password" \
    "as expected ($(paste -sd, "$work/times" | sed 's/,/, /g'); $SECONDS s in all)"
