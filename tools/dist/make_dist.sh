#!/usr/bin/env bash
# Builds the release packages from the Windows build: trelbick-VERSION-win64.zip (the program, its
# Japanese guide as one self-contained HTML page, the licence, a three-line note) and
# trelbick-demo-VERSION-win64.zip (the demo, its own note, the licence).
# Usage: make_dist.sh WINDOWS_BUILD_DIR OUT_DIR (make dist runs it after make windows)
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(trelbick VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
crlf() { sed 's/\r$//; s/$/\r/'; }

# The guide: Markdown to HTML (GitHub's tables), in a page of its own with a small stylesheet.
main=$work/main
mkdir -p "$main"
{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="ja" xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta charset="utf-8" />
<meta name="viewport" content="width=device-width, initial-scale=1" />
<title>Trelbick 使い方</title>
<style>
body { font-family: "Yu Gothic UI", "Meiryo", sans-serif; line-height: 1.7; max-width: 52em;
       margin: 2em auto; padding: 0 1em; color: #222; }
h1, h2 { border-bottom: 1px solid #ccc; padding-bottom: .2em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: .3em .6em; vertical-align: top; }
th { background: #f0f0f0; }
code { background: #f4f4f4; padding: 0 .2em; }
</style>
</head>
<body>
HEAD
  # Pictures beside the guide's source go into the page itself.
  cmark-gfm --extension table "$root/docs/使い方.md" | perl -pe '
    s{<img src="([\w.-]+\.png)"}{
      my $f = "'"$root"'/docs/$1";
      open(my $in, "<:raw", $f) or die "$f: $!";
      local $/; my $data = <$in>;
      require MIME::Base64;
      "<img src=\"data:image/png;base64," . MIME::Base64::encode_base64($data, "") . "\""
    }ge'

  echo "<p>バージョン $version</p>"
  echo "</body>"
  echo "</html>"
} > "$main/使い方.html"
cp "$build/trelbick.exe" "$main/"
crlf < "$root/LICENSE" > "$main/LICENSE.txt"
printf '%s\n' "Trelbick: Google フォトのライブラリを Microsoft Edge の画面から整理する Windows のツールです。" \
  "使い方は「使い方.html」をブラウザーで開いてお読みください。" \
  "バージョン $version" | crlf > "$main/README.txt"

demo=$work/demo
mkdir -p "$demo"
cp "$build/trelbick-demo.exe" "$demo/"
crlf < "$root/LICENSE" > "$demo/LICENSE.txt"
printf '%s\n' "Trelbick デモ: ツールの画面を、組み込みの模擬ライブラリの上で動かします。" \
  "何も削除せず、ブラウザーもインターネットも使いません。trelbick-demo.exe を起動してください。" \
  "バージョン $version" | crlf > "$demo/README.txt"

rm -f "$out/trelbick-$version-win64.zip" "$out/trelbick-demo-$version-win64.zip"
# File names in UTF-8 with the zip format's UTF-8 flag, which Windows' Explorer reads (Python's
# zipfile sets it for any name that is not ASCII; Info-ZIP's zip does not).
pack() {  # pack ZIP DIR FILE...
  local zip=$1 dir=$2
  shift 2
  python3 - "$zip" "$dir" "$@" <<'PY'
import sys, zipfile
target, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for name in names:
        z.write(folder + "/" + name, name)
PY
}
pack "$out/trelbick-$version-win64.zip" "$main" trelbick.exe 使い方.html LICENSE.txt README.txt
pack "$out/trelbick-demo-$version-win64.zip" "$demo" trelbick-demo.exe LICENSE.txt README.txt
echo "$out/trelbick-$version-win64.zip"
echo "$out/trelbick-demo-$version-win64.zip"
