#!/usr/bin/env bash
# GUI tests of the real window under Wine and Xvfb, used as a person would: real clicks and keys
# with xdotool, and the tests' own probe program reading control states and message boxes.
# Usage: gui_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
out=$build/gui
mkdir -p "$out"
source "$(dirname "$0")/wine_session.sh"
wine_prefix "$build"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
display=:97
Xvfb $display -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
trap 'wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
sleep 1
# Japanese fonts from Debian stand in for the window's font.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d 'IPAPGothic' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /t REG_SZ /d 'IPAPGothic' /f >/dev/null 2>&1
docs=$WINEPREFIX/drive_c/users/$(whoami)/Documents

failures=0
passed=0
check() {  # check NAME ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then passed=$((passed + 1)); echo "  ok   $1";
  else failures=$((failures + 1)); echo "  FAIL $1: got [$2], expected [$3]"; fi
}
probe() { wine "$build/trelbick_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
state() { probe state | sed -n "s/^$1=\(.*\) enabled=.*/\1/p"; }
enabled() { probe state | sed -n "s/^$1=.* enabled=\(.\)/\1/p"; }
focus() { probe state | sed -n 's/^focus=//p'; }
click_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
# Keys go to the X window with the input focus: give it to the tool's window first (there is no
# window manager to do it).
click() {
  local xy xid; xy=$(probe where "$1")
  xid=$(xdotool search --name "zurivu vir Edavizavi" | head -1)
  [ -n "$xid" ] && xdotool windowfocus "$xid" 2>/dev/null
  click_at $xy
}
wait_box() {  # waits up to 30 s for a message box; prints "title|text"
  for _ in $(seq 1 150); do
    local b; b=$(probe box)
    if [ -n "$b" ]; then
      echo "$(echo "$b" | sed -n 's/^title=//p')|$(echo "$b" | sed -n 's/^text=//p')"; return 0
    fi
    sleep 0.2
  done
  echo "(no box)"
}
# Presses a message-box button and waits for the box to go. A box that Wine lists as shown may
# not be on the X screen yet on a busy machine, and a click that lands before it is lost: the
# button is pressed again while the same box (the same window) stays 2 s, five times at most.
answer() {
  local before xy; before=$(probe box)
  for _ in 1 2 3 4 5; do
    xy=$(probe button "$1"); [ -z "$xy" ] && break
    click_at $xy
    for _ in $(seq 1 10); do [ "$(probe box)" != "$before" ] && { sleep 0.3; return 0; }; sleep 0.2; done
  done
  sleep 0.3
}
# The value a probe command prints once it settles: the tool's window changes state right after a
# box goes, so the command is read again for up to 3 s until it prints the expected value.
settled() {  # settled EXPECTED COMMAND...
  local expected=$1 got; shift
  for _ in $(seq 1 15); do got=$("$@"); [ "$got" == "$expected" ] && break; sleep 0.2; done
  echo "$got"
}
no_box() { sleep 1; local b; b=$(probe box); [ -z "$b" ] && echo none || echo "$b"; }
start_demo() {
  wineserver -k 2>/dev/null; sleep 0.5
  rm -f "$docs"/*.csv
  wine "$build/trelbick-demo.exe" >/dev/null 2>&1 &
  demo=$!
  for _ in $(seq 1 100); do probe running && break; sleep 0.2; done
  sleep 0.5
}

echo "== GUI tests under Wine (display $display) =="
echo "start values and focus"
start_demo
check "chkMovie checked" "$(state chkMovie)" 1
check "chkPicture checked" "$(state chkPicture)" 1
check "chkLog checked" "$(state chkLog)" 1
check "chkDelFreeUse unchecked" "$(state chkDelFreeUse)" 0
check "End disabled" "$(enabled cmdEnd)" 0
check "status line" "$(state txtMsg)" "条件を設定し処理ボタンを押下してください。"
check "focus on chkDate" "$(focus)" chkDate
check "caption" "$(probe state | sed -n 's/^caption=//p')" "zurivu vir Edavizavi"
check "client area at 96 dpi" "$(probe state | sed -n 's/^client=//p')" "463x211"
xid=$(xdotool search --name "zurivu vir Edavizavi" | head -1)
xdotool mousemove 0 0; sleep 0.5  # no tooltip in the picture
import -window "$xid" "$out/window-at-start.png" 2>/dev/null && echo "  screenshot: $out/window-at-start.png"

echo "both kinds unchecked, then Start"
click chkMovie
click chkPicture
click cmdStart
check "message" "$(wait_box)" "Trelbick|少なくとも動画 写真 のいずれかは処理対象にしてください。"
answer 1
check "chkPicture checked again" "$(state chkPicture)" 1
check "no run started" "$(no_box)" none
check "Start still enabled" "$(enabled cmdStart)" 1

echo "date boxes"
click txtStartDate
xdotool key End $(printf 'BackSpace %.0s' $(seq 1 12)); xdotool type --delay 50 "2023/5/1"; xdotool key Tab; sleep 0.5
check "date rewritten on leaving" "$(state txtStartDate)" "2023/05/01"
click txtStartDate
xdotool key End $(printf 'BackSpace %.0s' $(seq 1 12)); xdotool type --delay 50 "abc"; xdotool key Tab; sleep 0.5
check "text that is no date keeps the focus" "$(focus)" txtStartDate
check "no message for it" "$(no_box)" none
xdotool key End $(printf 'BackSpace %.0s' $(seq 1 5)); xdotool type --delay 50 "2024/12/31"

echo "a letter key alone presses no button"
click chkMovie
xdotool key s; sleep 0.3; xdotool key t
check "no box after S and T with the focus on a check box" "$(no_box)" none
check "the check box kept" "$(state chkMovie)" 1
check "the focus kept" "$(focus)" chkMovie

echo "a test run by Alt+T"
# Sent again while no box follows it within 3 s, five times at most.
for _ in 1 2 3 4 5; do
  xdotool key alt+t
  shown=no
  for _ in $(seq 1 15); do [ -n "$(probe box)" ] && { shown=yes; break; }; sleep 0.2; done
  [ $shown == yes ] && break
  xid=$(xdotool search --name "zurivu vir Edavizavi" | head -1)
  [ -n "$xid" ] && xdotool windowfocus "$xid" 2>/dev/null
done
check "preparation message" "$(wait_box | cut -d'|' -f1)" ""
answer 1
sleep 1.5  # the walk is under way (the sample's test run takes about 9 s)
import -window "$xid" "$out/window-test-run.png" 2>/dev/null && echo "  screenshot: $out/window-test-run.png"
check "end date reached" "$(wait_box | cut -d'|' -f1)" "処理終了"
answer 1
check "closing message" "$(wait_box)" "終了|処理が終了しました。"
answer 1
check "status line after the run" "$(state txtMsg)" "処理件数：0029件　　削除対象：0020件"
log=$(ls "$docs"/Googleフォト処理ログ_*_Test.csv 2>/dev/null | head -1)
check "log written" "$([ -n "$log" ] && echo yes)" yes
check "log lines" "$([ -n "$log" ] && wc -l < "$log")" 31
check "End disabled again" "$(settled 0 enabled cmdEnd)" 0

echo "End during a run"
end_at=$(probe where cmdEnd)  # found before the run: no probe between the start and the press
click cmdTest
wait_box >/dev/null
answer 1
click_at $end_at
check "stopped" "$(wait_box)" "中断|処理は中断されました。"
answer 1

echo "a log that another program holds open"
start_demo
rm -f "$out/held" "$out/held-log.csv"
sleep 1  # a log of its own: not in the second of the run before
before=$(ls -t "$docs"/Googleフォト処理ログ_*_Test.csv 2>/dev/null | head -1)
click cmdTest
wait_box >/dev/null
answer 1
log=""
for _ in $(seq 1 50); do
  log=$(ls -t "$docs"/Googleフォト処理ログ_*_Test.csv 2>/dev/null | head -1)
  [ -n "$log" ] && [ "$log" != "$before" ] && break
  sleep 0.1
done
probe hold "$(winepath -w "$log" 2>/dev/null)" 4000 > "$out/held" &
holder=$!
check "asks to free the file" "$(wait_box | sed 's/\\r\\n.*//')" "処理ログ|処理ログに書き込めません。"
check "with Retry and Cancel" "$(probe boxjson | sed -n 's/.*"buttons": "\([A-Za-z]*\)".*/\1/p')" RetryCancel
wait $holder
check "the file was held" "$(tr -d '\r' < "$out/held")" held
answer 4
check "Retry goes on to the end date" "$(wait_box | cut -d'|' -f1)" "処理終了"
cp "$log" "$out/held-log.csv" 2>/dev/null
answer 1
check "closing message" "$(wait_box | cut -d'|' -f1)" "終了"
answer 1
# The rows numbered without a gap up to the last item, as the log stood when the walk ended (the
# Documents folder of the test prefix may be shared with other test runs that clear it, so the
# file is neither counted whole nor read later).
check "no row lost" "$(tr -d '\r' < "$out/held-log.csv" | cut -d, -f1 | grep -E '^[0-9]+$' |
  awk 'NR > 1 && $1 != last + 1 { gap = 1 } { last = $1 } END { print (gap ? "gap" : "no gap") " to " last }')" "no gap to 29"

echo "Enter on the danger alert"
# The demo limits the sharers: without the limit, own uploads and others' saves all go.
click chkOwner
check "no sharer limit" "$(state chkOwner)" 0
click cmdStart
check "danger alert" "$(wait_box | cut -d'|' -f1)" "危険削除条件アラート"
check "its default button" "$(probe boxjson | sed -n 's/.*"default": "\([A-Za-z]*\)".*/\1/p')" Cancel
# Enter goes to the alert once it takes keys: sent again while the same box stays 2 s, five times
# at most (a box that Wine lists as shown may not be on the X screen yet on a busy machine).
before=$(probe box)
for _ in 1 2 3 4 5; do
  alert=$(xdotool search --name "危険削除条件アラート" | head -1)
  [ -n "$alert" ] && xdotool windowfocus "$alert" 2>/dev/null
  xdotool key Return
  gone=no
  for _ in $(seq 1 10); do [ "$(probe box)" != "$before" ] && { gone=yes; break; }; sleep 0.2; done
  [ $gone == yes ] && break
done
check "Enter cancels the run" "$(no_box)" none
check "no run started" "$(state txtMsg)" ""
click chkOwner

echo "a second copy ends silently"
wine "$build/trelbick-demo.exe" >/dev/null 2>&1 &
second=$!
ended=no
for _ in $(seq 1 100); do kill -0 $second 2>/dev/null || { ended=yes; break; }; sleep 0.2; done
check "second copy ended" "$ended" yes
check "one window" "$(xdotool search --name 'zurivu vir Edavizavi' | wc -l)" 1

echo "closing the window during a run"
start_demo
window=$(xdotool search --name 'zurivu vir Edavizavi' | head -1)
click cmdTest
wait_box >/dev/null
answer 1
# Right after the confirmation box goes, the window may not take keys yet on a busy machine: Alt+F4
# is sent again while neither a box nor the window's end follows it within 3 s, five times at most.
for _ in 1 2 3 4 5; do
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key alt+F4
  shown=no
  for _ in $(seq 1 15); do
    { [ -n "$(probe box)" ] || ! probe running; } && { shown=yes; break; }
    sleep 0.2
  done
  [ $shown == yes ] && break
done
check "the run is stopped first" "$(wait_box)" "中断|処理は中断されました。"
answer 1
closed=no
for _ in $(seq 1 50); do probe running || { closed=yes; break; }; sleep 0.2; done
check "then the window closes" "$closed" yes

echo "trelbick.exe without UI Automation"
wineserver -k 2>/dev/null; sleep 0.5
uia_server_unregister
wine "$build/trelbick.exe" >/dev/null 2>&1 &
tool=$!
check "tells the user" "$(wait_box | cut -d'|' -f1)" "Trelbick"
answer 1
ended=no
for _ in $(seq 1 50); do kill -0 $tool 2>/dev/null || { ended=yes; break; }; sleep 0.2; done
check "and ends" "$ended" yes

echo "trelbick.exe with a bad page identifiers file beside it"
printf '{\n  "viewer_class": "Cv8Rjc",\n  "viewer_klass": "x"\n}\n' > "$build/trelbick-page.json"
wine "$build/trelbick.exe" >/dev/null 2>&1 &
tool=$!
check "names the file, the place and the fault" "$(wait_box)" \
  "ページ識別子エラー|ページ識別子ファイルを読み込めませんでした。\\r\\ntrelbick-page.json 3行19列: 「viewer_klass」という識別子はありません。\\r\\nファイルを直すか取り除いてから、もう一度起動してください。"
answer 1
ended=no
for _ in $(seq 1 50); do kill -0 $tool 2>/dev/null || { ended=yes; break; }; sleep 0.2; done
check "and ends" "$ended" yes
rm -f "$build/trelbick-page.json"

echo "GUI tests: $passed passed, $failures failed"
[ $failures -eq 0 ]
