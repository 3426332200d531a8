# The start of a Windows test: the Wine prefix the tests share and an X display to run in.
# Sourced by the test scripts; `wine_prefix BUILD_DIR [DLL_OVERRIDES]` and `own_display_start`.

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
