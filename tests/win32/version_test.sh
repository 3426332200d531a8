#!/usr/bin/env bash
# The programs carry a version resource with the project's version (CMakeLists.txt's project()),
# as Explorer's Properties show it: ProductVersion and FileVersion, in UTF-16 in the resource.
# Usage: version_test.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(trelbick VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
utf16() { printf '%s' "$1" | sed 's/\./\\./g; s/\\\.\|[^\\]/&\\x00/g'; }
failures=0
for exe in trelbick.exe trelbick-demo.exe; do
  for key in ProductVersion FileVersion ProductName; do
    value=$version
    [ $key == ProductName ] && value=Trelbick
    if LC_ALL=C grep -qaP "$(utf16 $key)(\\x00\\x00)+$(utf16 "$value")\\x00\\x00" "$build/$exe"; then
      echo "  ok   $exe: $key $value"
    else
      echo "  FAIL $exe: no $key $value in its version resource"
      failures=$((failures + 1))
    fi
  done
done
[ -n "$version" ] && [ $failures -eq 0 ]
