#!/usr/bin/env bash
# The Windows 64-bit plug-in's sounds under Wine, in an X-Plane folder whose
# name is not ASCII: with the FMOD stand-in "fmodex64.dll" in the resource
# folder each sound is played from its wide path at 0.6; without it the
# plug-in flies on silently and says so once in the log.
# wine_sound.sh WINE64 XVFB_RUN KORU_SERVER HOST_DIR XPLANE_INSTALL STANDIN_DLL SCENARIO WORK_DIR
# (WINEPREFIX and WINEDEBUG come from the environment.)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/koru-server-port.sh"
wine=$1 xvfb_run=$2 server=$3 host_dir=$4 install=$5 standin=$6 scenario=$7 work=$8
# Wine reads file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work"
status=0
fail() { echo "FAILED ($case): $*"; status=1; }

fly() {
  local case=$1
  local xplane="$work/$case/X-Plane Ωmega Flüge"
  mkdir -p "$xplane"
  cp -r "$install/Resources" "$xplane/"
  cp "$host_dir/xwemp-host.exe" "$host_dir/XPLM_64.dll" "$host_dir/XPWidgets_64.dll" "$xplane/"
  local resources="$xplane/Resources/plugins/X-Wemp Resources"
  [ ! -e "$resources/fmodex64.dll" ] || fail "the install ships fmodex64.dll"
  [ "$case" = standin ] && cp "$standin" "$resources/fmodex64.dll"

  printf 'on-register #TMSUP1:*:Hello everyone\nevery 0.5 @N:TFC1:1200:1:50.004000:8.000000:2100:120:0:0\n' \
    >"$work/$case/traffic.server"
  local server_log="$work/$case/koru-server.log"
  "$server" 0 "$work/$case/traffic.server" >"$server_log" 2>&1 &
  local server_pid=$!
  local port
  port=$(koru_server_port "$server_log")
  if [ -z "$port" ]; then
    kill "$server_pid" 2>/dev/null || true
    fail "koru-server did not start"; return
  fi
  printf 'N:LOCAL:127.0.0.1:\r\n' >"$resources/myservers.txt"
  printf '[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=%s\r\n[P2P]\r\nENABLE=0\r\n' "$port" >"$resources/X-Wemp.conf"
  cp "$scenario" "$work/$case/sound.scenario"

  local record="$work/$case/record.txt" out="$work/$case/host.out" rc=0
  (cd "$work/$case" && XWEMP_FMOD_STANDIN_RECORD="Z:$record" "$xvfb_run" -a "$wine" \
    "Z:$xplane/xwemp-host.exe" --xplane "Z:$xplane" \
    "Z:$xplane/Resources/plugins/X-Wemp-64.xpl" sound.scenario >"$out" 2>&1) || rc=$?
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  echo "== $case: what the host printed"
  grep -av '^VUD' "$out" | tail -n 60
  [ "$rc" -eq 0 ] || fail "xwemp-host exited with $rc"

  if [ "$case" = standin ]; then
    grep -aq 'SoundInit done' "$out" || fail "FMOD did not start"
    [ -f "$record" ] || { fail "nothing was played"; return; }
    echo "== what the stand-in played"; cat "$record"
    local name line channel
    for name in text.wav tcas_traffic.wav disconnect.wav; do
      # Unicode mode (0x01000000) with hardware mode (0x20), the path whole.
      line=$(grep -a -m1 " 0x01000020 .*Ωmega Flüge.*X-Wemp Resources.sound.$name\$" "$record" || true)
      [ -n "$line" ] || { fail "$name was not played from its wide path"; continue; }
      channel=$(cut -d' ' -f2 <<<"$line")
      grep -aqx "volume $channel 0.600" "$record" || fail "$name not at volume 0.6"
    done
  else
    [ ! -e "$record" ] || fail "something was played without a library"
    # The host prints the log as it goes and then Log.txt: count in the file.
    [ "$(sed -n '/^---- Log.txt ----/,$p' "$out" | grep -ac 'X-Wemp: no sound: ')" = 1 ] ||
      fail "not one line in Log.txt saying there is no sound"
    grep -aq 'no sound: the FMOD Ex library "fmodex64.dll" is neither in ' "$out" ||
      fail "the log does not name fmodex64.dll"
    grep -aq 'Disconnected' "$out" || fail "the plug-in did not fly on to the disconnect"
  fi
}

fly standin
fly none
exit "$status"
