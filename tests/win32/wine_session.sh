# The start of a Windows test: the Wine prefix the tests share, an X display to run in and the
# tests' own UI Automation server. Sourced by the test scripts; `wine_prefix BUILD_DIR
# [DLL_OVERRIDES]`, `own_display_start`, `uia_server_register BUILD_DIR`.

# The tests' Wine prefix beside the build folder (unless WINEPREFIX names one), quiet, and
# without Mono or Gecko; DLL_OVERRIDES replaces the overrides when given.
wine_prefix() {
  export WINEPREFIX=${WINEPREFIX:-$1/../wineprefix} WINEDEBUG=-all
  export WINEDLLOVERRIDES=${2:-"mscoree,mshtml="}
}

# An Xvfb of the script's own on :96 when no display is set; own_display holds its process id
# (empty when the display was there already), own_display_stop ends it.
own_display=""
own_display_start() {
  [ -n "${DISPLAY:-}" ] && return 0
  export DISPLAY=:96
  Xvfb $DISPLAY -screen 0 1024x768x24 >/dev/null 2>&1 &
  own_display=$!
  sleep 1
}
own_display_stop() {
  [ -n "$own_display" ] && kill "$own_display" 2>/dev/null
  own_display=""
}

# The tests' own UI Automation server, registered in the prefix as CUIAutomation8 and
# CUIAutomation (`uia_server_register BUILD_DIR`, from its uia_server.dll); uia_server_unregister
# takes it out again: the other tests need a prefix without UI Automation.
uia_clsids=('{e22ad333-b25f-460c-83d0-0581107395c9}' '{ff48dba4-60ef-4201-aa87-54103eef594e}')
uia_server_register() {
  local dll clsid key
  dll=$(winepath -w "$1/uia_server.dll" 2>/dev/null)
  for clsid in "${uia_clsids[@]}"; do
    key="HKLM\\Software\\Classes\\CLSID\\$clsid\\InprocServer32"
    wine reg add "$key" /ve /d "$dll" /f >/dev/null 2>&1
    wine reg add "$key" /v ThreadingModel /d Both /f >/dev/null 2>&1
  done
}
uia_server_unregister() {
  local clsid
  for clsid in "${uia_clsids[@]}"; do
    wine reg delete "HKLM\\Software\\Classes\\CLSID\\$clsid" /f >/dev/null 2>&1
  done
}

# The first message box the process PID shows, answered with its first button:
# `answer_first_box PROBE_EXE PID [SECONDS]` waits up to SECONDS (20) for the box, prints what
# the probe read of it (its `title=` and `text=` lines), clicks the button and waits up to 10 s
# for the process to end. Prints nothing when no box came. A click made while the box is still
# being shown can be lost: while the same box stands 2 s after a click, it is clicked again
# (three clicks at most).
answer_first_box() {
  local probe=$1 pid=$2 tries=$((${3:-20} * 5)) box="" xy
  for _ in $(seq 1 "$tries"); do
    box=$(wine "$probe" box 2>/dev/null | tr -d '\r')
    grep -q '^title=.' <<< "$box" && break
    box=""
    sleep 0.2
  done
  if [ -n "$box" ]; then
    for _ in 1 2 3; do
      sleep 0.3
      xy=$(wine "$probe" button 1 2>/dev/null | tr -d '\r')
      [ -n "$xy" ] && xdotool mousemove $xy click 1
      for _ in $(seq 1 10); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.2; done
      [ "$(wine "$probe" box 2>/dev/null | tr -d '\r')" == "$box" ] || break
    done
  fi
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  printf '%s\n' "$box"
}
