#!/usr/bin/env bash
# Includes run one way: shell, then the subsystems, then web, then base. Prints every include that
# reaches sideways or up, and fails when there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
cd "$src"
grep -rn --include='*.h' --include='*.cpp' '^#include "[a-z]*/' . | awk '
  BEGIN {
    rank["shell"] = 3
    split("signin ladder tourney browser about", subsystems, " ")
    for (i in subsystems) rank[subsystems[i]] = 2
    rank["web"] = 1; rank["base"] = 0
  }
  {
    split($0, path, "/"); from = path[2]
    match($0, /#include "[a-z]*\//); to = substr($0, RSTART + 10, RLENGTH - 11)
    if (to == from) next
    if (!(from in rank) || !(to in rank) || rank[to] >= rank[from]) {
      sub(/^\.\//, ""); print "layering: " $0; bad = 1
    }
  }
  END { exit bad }'
