#!/usr/bin/env bash
# The Windows programs import only DLLs that Windows always takes from its own folder (its known
# DLLs, and the common controls, which the manifest binds to the system's copy): an imported DLL
# of another name would be looked for in the program's folder first.
set -euo pipefail
dir=$1
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|ole32|OLEAUT32|COMCTL32|COMDLG32|msvcrt|SHLWAPI|IMM32|combase|rpcrt4|sechost|WS2_32|PSAPI|SHCORE|MSCTF|NORMALIZ|WLDAP32|IMAGEHLP|gdiplus|Setupapi)\.dll$'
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
