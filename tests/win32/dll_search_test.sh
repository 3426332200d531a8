#!/usr/bin/env bash
# The programs load nothing from their own folder (check_imports.sh checks what they import): a
# winmm.dll planted beside them (as a download could lie beside a program
# started from Downloads) is never loaded. Wine is told to prefer such a "native" winmm.dll, as
# Windows' own search would.
# Usage: dll_search_test.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/wine_session.sh"
wine_prefix "$build" "winmm=n,b;mscoree,mshtml="
own_display_start
work=$(mktemp -d)
trap 'rm -rf "$work"; own_display_stop' EXIT
failures=0

for exe in trelbick.exe trelbick-demo.exe; do
  cp "$build/$exe" "$work/"
  cp "$build/planted/winmm.dll" "$work/winmm.dll"
  rm -f "$work/marker"
  # The timer-period fallback is the one user of winmm.
  TRELBICK_TIMER=period TRELBICK_PLANTED_MARKER=$(winepath -w "$work/marker" 2>/dev/null) \
    wine "$work/$exe" >/dev/null 2>&1 &
  pid=$!
  sleep 4
  kill $pid 2>/dev/null
  wineserver -k 2>/dev/null
  if [ -e "$work/marker" ]; then
    echo "  FAIL $exe loaded the winmm.dll planted beside it"
    failures=$((failures + 1))
  else
    echo "  ok   $exe leaves the winmm.dll beside it alone"
  fi
done
[ $failures -eq 0 ]
