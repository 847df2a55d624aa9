#!/usr/bin/env bash
# Runs a program on a private session bus, with a freshly made and unlocked
# keyring (gnome-keyring-daemon) in a throwaway home when the first argument
# is "keyring", with no Secret Service at all when it is "no-keyring".
set -euo pipefail
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${XWEMP_IN_PRIVATE_BUS:-}" ]; then
  export XWEMP_IN_PRIVATE_BUS=1
  exec dbus-run-session --config-file="$here/private_session_bus.conf" -- "$0" "$mode" "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
if [ "$mode" = keyring ]; then
  # The password (on standard input) creates and unlocks the login keyring.
  printf 'test-keyring' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
fi
"$@"
