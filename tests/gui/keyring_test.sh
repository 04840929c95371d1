#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# keyring_test.sh running|none TEST_BINARY [ARGS...]: runs the desktop program's keyring tests
# against a Secret Service of their own (gnome-keyring-daemon in a private D-Bus session,
# its files in a temporary folder, never the user's keyring), or with no session bus at all.
set -eu
mode=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
    XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" ORVANAP_KEYRING_TEST="$mode"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

if [ "$mode" = none ]; then
    # A bus address that leads nowhere: the program must not wait for it.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/runtime/no-bus"
    exec timeout 120 "$@"
fi

for tool in dbus-run-session gnome-keyring-daemon dbus-send; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the keyring tests are skipped" >&2
        exec env ORVANAP_KEYRING_TEST=skipped "$@"
    fi
done
unset DBUS_SESSION_BUS_ADDRESS
exec timeout 150 dbus-run-session -- sh -c '
    printf orvanap-test | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >/dev/null 2>&1 &
    daemon=$!
    # Bounded: the daemon takes its name on the bus within a few seconds or not at all.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ]; then
            echo "gnome-keyring-daemon did not start" >&2
            kill "$daemon" 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null || true
    exit "$status"
' keyring_test "$@"
