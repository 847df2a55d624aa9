#!/usr/bin/env bash
# The installed Windows plug-ins, read from what the linker made: the machine
# type, exactly the five entry points, imports only from the simulator's DLLs,
# Windows system DLLs and OpenGL (no C or C++ runtime DLL of the compiler),
# and the folder layout a pilot gets.
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {
  local bits=$1 objdump=$2 format=$3 xplm=$4 widgets=$5
  local root="$dir/X-Plane-$bits"
  local xpl="$root/Resources/plugins/X-Wemp-$bits.xpl"
  [ -f "$xpl" ] || fail "$xpl was not installed"
  [ -f "$root/Resources/plugins/X-Wemp Resources/icao.dat" ] || fail "no resources beside X-Wemp-$bits"
  [ "$(ls "$root/Resources/plugins" | grep -c '\.xpl$')" = 1 ] || fail "more than one plug-in in $root"
  local headers
  headers=$("$objdump" -p "$xpl")
  grep -q "file format $format" <<<"$headers" || fail "$xpl is not $format"
  grep -qx "\s*DLL" <<<"$headers" || fail "$xpl is not a DLL"
  # The export table's name list, between its header and the next section.
  local exported
  exported=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
    sed -n 's/^\s*\[\s*[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
  [ "$exported" = "XPluginDisable XPluginEnable XPluginReceiveMessage XPluginStart XPluginStop " ] ||
    fail "X-Wemp-$bits exports: $exported"
  local dlls unexpected
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | sort -u)
  grep -qx "$xplm.dll" <<<"$dlls" || fail "X-Wemp-$bits does not import $xplm.dll"
  grep -qx "$widgets.dll" <<<"$dlls" || fail "X-Wemp-$bits does not import $widgets.dll"
  unexpected=$(grep -Eivx "($xplm|$widgets|KERNEL32|USER32|ADVAPI32|SHELL32|WS2_32|MSWSOCK|CREDUI|GDI32|OLE32|opengl32|glu32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll" <<<"$dlls" || true)
  [ -z "$unexpected" ] || fail "X-Wemp-$bits imports from: $(tr '\n' ' ' <<<"$unexpected")"
  # Only the 32-bit plug-in starts the voice client (it reads this registry key).
  local key
  key=$(grep -c 'teamspeak\\DefaultIcon' "$xpl" || true)
  if [ "$bits" = 32 ]; then [ "$key" -gt 0 ] || fail "X-Wemp-32 lacks the voice client start"
  else [ "$key" = 0 ] || fail "X-Wemp-64 carries the 32-bit voice client start"; fi
  echo "X-Wemp-$bits.xpl: $format, five exports, imports: $(tr '\n' ' ' <<<"$dlls")"
}

check 64 x86_64-w64-mingw32-objdump pei-x86-64 XPLM_64 XPWidgets_64
check 32 i686-w64-mingw32-objdump pei-i386 XPLM XPWidgets
