#!/usr/bin/env bash
# The layering check catches an include that reaches up in every form the compiler takes, and
# passes one that reaches down.
set -euo pipefail
check=${1:?usage: check-layering-forms.sh CHECK_SCRIPT}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
row() {
  local name=$1 file=$2 line=$3 expect=$4
  rm -rf "$tmp/src" && mkdir -p "$tmp/src"/{shell,signin,web,base}
  touch "$tmp/src/shell/frmMain.h" "$tmp/src/signin/frmLogin.h" "$tmp/src/web/WebPage.h" \
    "$tmp/src/base/Twips.h" "$tmp/src/base/Sites.hpp"
  printf '%s\n' "$line" >"$tmp/src/$file"
  local got=pass
  "$check" "$tmp/src" >/dev/null || got=fail
  if [ "$got" != "$expect" ]; then
    echo "FAIL: $name: expected $expect, got $got"; failed=1
  else
    echo "PASS: $name"
  fi
}
row 'quoted, from the root' base/a.cpp '#include "web/WebPage.h"' fail
row 'quoted, relative with ..' base/a.cpp '#include "../signin/frmLogin.h"' fail
row 'angle brackets' web/a.cpp '#include <shell/frmMain.h>' fail
row 'indented' base/a.h '    #include "web/WebPage.h"' fail
row 'spaced after the #' base/a.h '#  include "web/WebPage.h"' fail
row 'tab after include' base/a.h '#include	<signin/frmLogin.h>' fail
row 'from a .hpp' base/b.hpp '#include "../web/WebPage.h"' fail
row 'sideways between subsystems' signin/a.cpp '#include "../shell/frmMain.h"' fail
row 'down is fine' shell/a.cpp '#include "../base/Twips.h"' pass
row 'down with brackets is fine' signin/a.cpp '#include <web/WebPage.h>' pass
row 'a .hpp below is fine' web/a.cpp '#include "base/Sites.hpp"' pass
row 'beside itself is fine' base/a.cpp '#include "Twips.h"' pass
row 'a system header is fine' base/a.cpp '#include <QtCore/QObject>' pass
exit $failed
