#!/usr/bin/env bash
# The Windows 64-bit plug-in in the Windows stand-in host under Wine, online
# against the stand-in server on loopback: login, position reports, logoff.
# wine_connect.sh WINE64 XVFB_RUN KORU_SERVER HOST_DIR XPLANE_INSTALL SCENARIO WORK_DIR
# (WINEPREFIX and WINEDEBUG come from the environment.)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/koru-server-port.sh"
wine=$1 xvfb_run=$2 server=$3 host_dir=$4 install=$5 scenario=$6 work=$7

rm -rf "$work"
mkdir -p "$work"
# A Windows X-Plane folder: the host and its SDK DLLs at the top, where
# X-Plane.exe would be, and the plug-in as the 64-bit build installed it.
xplane="$work/X-Plane"
mkdir -p "$xplane"
cp -r "$install/Resources" "$xplane/"
cp "$host_dir/xwemp-host.exe" "$host_dir/XPLM_64.dll" "$host_dir/XPWidgets_64.dll" "$xplane/"
cp "$scenario" "$work/connect.scenario"

# A greeting once the pilot is registered: the scenario waits for it.
printf 'on-register #TMSERVER:WINE1:Welcome to the stand-in network\n' >"$work/greeting.server"
server_log="$work/koru-server.log"
"$server" 0 "$work/greeting.server" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
port=$(koru_server_port "$server_log")
if [ -z "$port" ]; then
  echo "koru-server did not start:"; cat "$server_log"; exit 1
fi
resources="$xplane/Resources/plugins/X-Wemp Resources"
printf 'N:LOCAL:127.0.0.1:\r\n' >"$resources/myservers.txt"
printf '[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=%s\r\n[P2P]\r\nENABLE=0\r\n' "$port" \
  >"$resources/X-Wemp.conf"

# Wine's drive Z: is the Linux root.
status=0
(cd "$work" && "$xvfb_run" -a "$wine" "Z:$xplane/xwemp-host.exe" --xplane "Z:$xplane" \
  "Z:$xplane/Resources/plugins/X-Wemp-64.xpl" connect.scenario) || status=$?

# The logoff was sent before the host stopped; wait (bounded) until the
# server has read it.
for _ in $(seq 1 100); do
  grep -q '#DPWINE1' "$server_log" && break
  sleep 0.1
done
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
trap - EXIT
echo "== what the server received"
cat "$server_log"

fail() { echo "FAILED: $*"; status=1; }
[ "$status" -eq 0 ] || echo "FAILED: xwemp-host exited with $status"
lines=$(sed -n 's/^\[[0-9]*\] //p' "$server_log")
grep -qx '#APWINE1:SERVER:123456:\*\*\*:11:B:16:Jane Pilot EDDF' <<<"$lines" \
  || fail "no login with the dialog's callsign, VID, name and base airport"
grep -q '^!CWINE1:SERVER:3:' <<<"$lines" || fail "no handshake answer"
grep -qx '\$NVWINE1:SERVER:WINE1:0' <<<"$lines" || fail "no waiting packet"
reports=$(grep -c '^@S:WINE1:1200:' <<<"$lines" || true)
[ "$reports" -ge 2 ] || fail "$reports position reports, not at least 2"
[ "$(tail -n 1 <<<"$lines")" = '#DPWINE1' ] || fail "the logoff is not the last line"
# PNG signature: the host drew the frame with OpenGL and read it back.
[ "$(head -c 4 "$work/connect-dialog.png" 2>/dev/null | tail -c 3)" = PNG ] \
  || fail "no screenshot of the connect dialog"
exit "$status"
