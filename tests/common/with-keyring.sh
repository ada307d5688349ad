#!/bin/sh
# Runs a command with a real Secret Service: gnome-keyring on the session bus that dbus-run-session started
# for it, its login keyring created (below the test's fresh HOME) and unlocked with a throw-away password.
# The daemon ends with the session bus.
set -e
if ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    echo "gnome-keyring-daemon is missing: run scripts/install-deps.sh" >&2
    exit 1
fi
eval "$(printf '%s' 'pelicanstone-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
exec "$@"
