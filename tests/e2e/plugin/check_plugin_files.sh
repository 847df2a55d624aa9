#!/usr/bin/env bash
# The built Linux plug-in exports exactly the five entry points, leaves nothing of
# its own unresolved, needs only the libraries a plug-in may need, and
# installs into an X-Plane folder where X-Plane looks for it. The 32-bit
# plug-in is a Windows build only: no Linux copy may exist.
set -euo pipefail
build_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

for xpl in "$build_dir"/plugin/entry/X-Wemp-64.xpl; do
  [ -f "$xpl" ] || fail "$xpl was not built"
  exported=$(nm -D --defined-only "$xpl" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$exported" = "XPluginDisable XPluginEnable XPluginReceiveMessage XPluginStart XPluginStop " ] ||
    fail "$xpl exports: $exported"
  own=$(nm -D --undefined-only "$xpl" | awk '{print $2}' | grep '^_ZN5xwemp' || true)
  [ -z "$own" ] || fail "$xpl misses its own code: $(echo "$own" | c++filt | head -5)"
  sdk_libs=$(readelf -d "$xpl" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' |
    grep -Ev '^(libc|libm|libstdc\+\+|libgcc_s|libGL|libGLU|libpng16|libz|libasan|libubsan)\.so' || true)
  [ -z "$sdk_libs" ] || fail "$xpl needs unexpected libraries: $sdk_libs"
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
[ ! -e "$build_dir/plugin/entry/X-Wemp-32.xpl" ] || fail "a Linux X-Wemp-32.xpl must not be built"
[ ! -e "$prefix/Resources/plugins/X-Wemp-32.xpl" ] || fail "the Linux X-Wemp-32.xpl must not be installed"
for f in "Resources/plugins/X-Wemp-64.xpl" \
         "Resources/plugins/X-Wemp Resources/icao.dat"; do
  [ -f "$prefix/$f" ] || fail "install did not place $f"
done
echo "plug-in files as X-Plane expects them"
