#!/usr/bin/env bash
# The release packages: make_dist.sh's two zips hold exactly their files; the program in the main
# zip carries the project's version; the guide is well-formed HTML that explains every message box
# the program can show (read from the sources, so that a new message without its explanation in
# docs/使い方.md fails here).
# Usage: dist_test.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then echo "  ok   $1"; else
    echo "  FAIL $1: got [$2], expected [$3]"; failures=$((failures + 1)); fi
}
version=$(sed -n 's/^project(trelbick VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
bash "$root/tools/dist/make_dist.sh" "$build" "$work/dist" >/dev/null || { echo "  FAIL make_dist.sh"; exit 1; }
main=$work/dist/trelbick-$version-win64.zip
demo=$work/dist/trelbick-demo-$version-win64.zip
check "the main zip's files" "$(unzip -Z1 "$main" | sort | tr '\n' ' ')" \
  "LICENSE.txt README.txt trelbick.exe 使い方.html "
check "the demo zip's files" "$(unzip -Z1 "$demo" | sort | tr '\n' ' ')" \
  "LICENSE.txt README.txt trelbick-demo.exe "
mkdir -p "$work/x"
(cd "$work/x" && unzip -q "$main" && unzip -q -o "$demo")
check "the programs carry the version" \
  "$(bash "$root/tests/win32/version_test.sh" "$work/x" >/dev/null && echo yes)" yes
check "README.txt names the version" "$(grep -c "バージョン $version" "$work/x/README.txt")" 1
check "the guide is well-formed" "$(xmllint --noout "$work/x/使い方.html" 2>&1 && echo yes)" yes
check "the guide needs no network" \
  "$(grep -cE '(src|href)="(https?:)?//' "$work/x/使い方.html")" 0
check "the guide's pictures are in it" \
  "$(grep -o 'src="[^"]*' "$work/x/使い方.html" | grep -vc '^src="data:image/png;base64,')" 0
sources=$(ls "$root"/src/{app,walk,common,uia,edge}/*.cpp)
# shellcheck disable=SC2086
if perl "$root/tests/dist/messages_in_guide.pl" "$work/x/使い方.html" $sources; then
  echo "  ok   the guide explains every message box"
else
  echo "  FAIL the guide lacks the messages above"
  failures=$((failures + 1))
fi
echo "release packages: $failures failed"
[ $failures -eq 0 ]
