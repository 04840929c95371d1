#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the desktop program for the README and the manual, on a real X server
# (Xvfb, Qt's xcb platform) at scale 1.0 and 2.0: the main window from orvanap itself
# against the simulator, the dialogs from the dialog tests that drive them against it.
# In English, docs/images/<name>-1x.png and -2x.png, and in German, <name>-de-1x.png and
# -de-2x.png (the programs take their language from the locale: LANG, which needs no
# installed locale). Everything stays on 127.0.0.0/8.
#
#   tools/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
set -eu

build=${1:-build}
out=${2:-docs/images}
bin=$build/bin
for program in orvanap orvanap-sim test_dialogs; do
    [ -x "$bin/$program" ] || { echo "screenshots: $bin/$program is not built" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (tools/install-deps.sh screenshots)" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
sim=
cleanup() {
    if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The simulator on the first of a few ports that is free; it ends by itself in any case.
port=
for candidate in 16261 16281 16301 16321; do
    "$bin/orvanap-sim" --snmp-port "$candidate" --tftp-port $((candidate + 1)) --duration 120 \
        >"$work/sim.log" 2>&1 &
    sim=$!
    sleep 1
    if kill -0 "$sim" 2>/dev/null; then port=$candidate; break; fi
    wait "$sim" 2>/dev/null || true
    sim=
done
[ -n "$port" ] || { echo "screenshots: the simulator did not start" >&2; cat "$work/sim.log" >&2; exit 1; }

# language, the locale it is taken under, and what its file names carry
for language in "en C" "de de_DE.UTF-8 -de"; do
    set -- $language
    lang=$2
    suffix=${3:-}
    for scale in 1 2; do
        shots=$work/$1-$scale
        config=$work/config-$1-$scale
        mkdir -p "$shots" "$config/Velmorat"
        # The list as an inventory: the columns read in the background shown beside the others.
        printf '[List]\nColumns=Name, MAC, IP, Firmware, Status, SSID, Channel, Security, MACFilter, LastSeen\n' \
            >"$config/Velmorat/OrvanAP.conf"
        # A throw-away settings folder: no user settings are read or written.
        env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" \
            XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
            timeout 120 xvfb-run -a -s "-screen 0 3840x2160x24" \
            "$bin/orvanap" --port "$port" --tftp-port $((port + 1)) \
            --discovery-address 127.255.255.255 --screenshot "$out/main-window$suffix-${scale}x.png"
        env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" \
            ORVANAP_SCREENSHOT_DIR="$shots" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
            timeout 300 xvfb-run -a -s "-screen 0 3840x2160x24" \
            "$bin/test_dialogs" --gtest_brief=1 \
            --gtest_filter='SettingsDlgSim.*:PrivacyDlgSim.*:MacAccessDlgSim.*:UpgradeDlgSim.*'
        for shot in "$shots"/*.png; do
            name=$(basename "$shot" .png)
            cp "$shot" "$out/$name$suffix-${scale}x.png"
        done
    done
done
ls -1 "$out"/*-1x.png "$out"/*-2x.png
