#!/usr/bin/env bash
# The Windows programs import Windows' own DLLs only.
set -euo pipefail
dir=$1
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|ole32|OLEAUT32|COMCTL32|COMDLG32|UxTheme|WINMM|msvcrt|SHLWAPI|IMM32|VERSION)\.dll$'
status=0
for exe in "$dir"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  for dll in $dlls; do
    if ! [[ $dll =~ $allowed ]]; then
      echo "$(basename "$exe") imports $dll, which is not a Windows system DLL"
      status=1
    fi
  done
  echo "$(basename "$exe"): imports $(echo $dlls | tr ' ' ',')"
done
exit $status
