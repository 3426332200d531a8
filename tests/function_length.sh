#!/usr/bin/env bash
# No function of src/ and tools/ longer than LIMIT lines (90), counted from its first line to its
# closing brace, methods and lambdas included; a table is data, written as an array, not as a
# function. Prints the longest and every one over the limit; exit 1 when there is one.
# Usage: function_length.sh SOURCE_DIR [LIMIT]
set -uo pipefail
cd "$1" || exit 2
limit=${2:-90}
ctags-universal -R --languages=C++,C --kinds-C++=f --kinds-C=f --fields=+ne -x \
    --_xformat='%{end} %{line} %N %F' src tools |
  awk -v limit="$limit" '
    { n = $1 - $2 + 1; if (n > most) { most = n; longest = $3 " (" $4 ":" $2 ")" } }
    n > limit { print "over " limit " lines: " $3 " (" $4 ":" $2 "), " n " lines"; over++ }
    END {
      print "functions: " NR ", the longest " longest ", " most " lines"
      exit over > 0
    }'
