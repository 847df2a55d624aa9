#!/usr/bin/env bash
# The installed Windows plug-ins, read from what the linker made: the machine
# type, exactly the five entry points, imports only from the simulator's DLLs,
# Windows system DLLs and OpenGL (no C or C++ runtime DLL of the compiler),
# and the folder layout a pilot gets.
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {
  local bits=$1 objdump=$2 format=$3 xplm=$4 widgets=$5 fmod=$6 fmod_prefix=$7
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
  # FMOD Ex is the pilot's own and loaded at run time: a missing DLL must not
  # keep the simulator from loading the plug-in, and no release ships one.
  ! grep -qi '^fmodex' <<<"$dlls" || fail "X-Wemp-$bits imports FMOD Ex at load time"
  [ -z "$(find "$root" -iname 'fmodex*')" ] || fail "the install of X-Wemp-$bits ships an FMOD library"
  # The stand-in built with the same declarations exports exactly the names
  # the plug-in looks up, and the plug-in names its library.
  local standin="$dir/build$bits/sdk/fmod/standin/$fmod.dll" names
  [ -f "$standin" ] || fail "no FMOD stand-in $standin"
  names=$("$objdump" -p "$standin" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[\s*[0-9]*\] \(.*\)$/\1/p' | sort)
  [ "$(wc -l <<<"$names")" = 7 ] || fail "$fmod.dll stand-in exports: $(tr '\n' ' ' <<<"$names")"
  local name
  for name in $names; do
    grep -aqx "$name" <<<"$(strings -a "$xpl")" || fail "X-Wemp-$bits does not look up $name"
    [[ "$name" == $fmod_prefix* ]] || fail "$fmod.dll stand-in exports $name"
  done
  grep -aqx "$fmod.dll" <<<"$(strings -a "$xpl")" || fail "X-Wemp-$bits does not name $fmod.dll"
  echo "X-Wemp-$bits.xpl: $format, five exports, imports: $(tr '\n' ' ' <<<"$dlls"), loads $fmod.dll: $(tr '\n' ' ' <<<"$names")"
}

check 64 x86_64-w64-mingw32-objdump pei-x86-64 XPLM_64 XPWidgets_64 fmodex64 FMOD_
# The 32-bit DLL's stdcall functions carry their decorated names.
check 32 i686-w64-mingw32-objdump pei-i386 XPLM XPWidgets fmodex _FMOD_
