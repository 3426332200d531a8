#!/bin/bash
# The viewer page in headless Chromium acts as the simulated page does (page_behaviour.py).
#
#   page_behaviour_test.sh BUILD_DIR
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/trelbick-page-behaviour.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
"$1/trelbick-page-model" "$WORK/model.json" "$HERE/page_behaviour.json" || exit 1
"$HERE/page_session.sh" "$WORK/session" "$WORK/model.json" /photo/a \
  /usr/bin/python3 -W ignore "$HERE/page_behaviour.py"
