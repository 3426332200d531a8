#!/bin/bash
# Runs a command beside the viewer page in headless Chromium, read through AT-SPI, then ends every
# process it started, by process id (also when it is interrupted).
#
#   page_session.sh RUN_DIR MODEL.json FIRST_PATH COMMAND [ARGS...]
#
# RUN_DIR (created, emptied) holds the buses, the certificate, the record and Chromium's profile:
# two sessions side by side share nothing. The command runs with DBUS_SESSION_BUS_ADDRESS and
# XDG_RUNTIME_DIR of the session, PAGE_PORT, PAGE_RECORD and PAGE_URL (https://photos.google.com
# followed by FIRST_PATH). Chromium loads PAGE_URL; the command waits for the page itself.
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SERVER="$HERE/../../tools/engine/page_server.py"
RUN=$(realpath -m "$1"); MODEL=$(realpath "$2"); FIRST_PATH=$3; shift 3
for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/lib/chromium/chromium openssl; do
  command -v "$tool" >/dev/null || { echo "page_session: $tool is missing (apt-get install chromium at-spi2-core dbus-daemon openssl)" >&2; exit 3; }
done
rm -rf "$RUN"; mkdir -p "$RUN"; chmod 700 "$RUN"
export XDG_RUNTIME_DIR=$RUN
unset DISPLAY WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS
pids=()
cleanup() {
  # Last started first: Chromium aborts when its bus goes before it.
  local p i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill "$p" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  wait 2>/dev/null
  # Helpers the above started (the accessibility bus, its registry, Chromium's crash handler)
  # carry this session's XDG_RUNTIME_DIR.
  for p in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$p" = "$$" ] && continue
    { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$RUN" && kill "$p" 2>/dev/null
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=photos.google.com \
  -addext subjectAltName=DNS:photos.google.com -days 2 \
  -keyout "$RUN/key.pem" -out "$RUN/cert.pem" >/dev/null 2>&1 || { echo "page_session: openssl failed" >&2; exit 3; }
dbus-daemon --session --nofork --address="unix:path=$RUN/bus" >"$RUN/dbus.log" 2>&1 & pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$RUN/bus"
for _ in $(seq 100); do [ -S "$RUN/bus" ] && break; sleep 0.05; done
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$RUN/launcher.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.05
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
export PAGE_RECORD="$RUN/record.jsonl"
coproc SERVER_PROC { exec /usr/bin/python3 "$SERVER" --model "$MODEL" --cert "$RUN/cert.pem" --key "$RUN/key.pem" --record "$PAGE_RECORD" 2>"$RUN/server.log"; }
pids+=($SERVER_PROC_PID)
read -r -t 10 word PAGE_PORT <&"${SERVER_PROC[0]}"
[ "${word:-}" = ready ] || { echo "page_session: the page server did not start" >&2; cat "$RUN/server.log" >&2; exit 3; }
export PAGE_PORT PAGE_URL="https://photos.google.com$FIRST_PATH"
ACCESSIBILITY_ENABLED=1 /usr/lib/chromium/chromium --headless=new --no-sandbox --force-renderer-accessibility \
  --user-data-dir="$RUN/profile" --no-first-run --disable-gpu --disable-background-networking \
  --disable-component-update --host-resolver-rules="MAP photos.google.com:443 127.0.0.1:$PAGE_PORT" \
  --ignore-certificate-errors ${PAGE_CHROMIUM_EXTRA:-} "$PAGE_URL" >"$RUN/chromium.log" 2>&1 & pids+=($!)
"$@"
