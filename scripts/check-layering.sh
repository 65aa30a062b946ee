#!/usr/bin/env bash
# Includes run one way: shell, then the subsystems, then web, then base. Prints every include that
# reaches sideways or up, and fails when there is one. Reads every form the compiler takes: quotes
# or angle brackets, paths relative to the including file ("../base/x.h", "./x.h") or to the
# source root (<shell/x.h>), any spacing around the "#", and every kind of C++ source file.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
exec python3 - "$src" <<'PY'
import os, re, sys

root = os.path.realpath(sys.argv[1])
rank = {"shell": 3, "web": 1, "base": 0}
for name in ("signin", "ladder", "tourney", "browser", "about"):
    rank[name] = 2
sources = (".h", ".hh", ".hpp", ".hxx", ".ipp", ".inl", ".c", ".cc", ".cpp", ".cxx")
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

def layer(path):
    rel = os.path.relpath(path, root)
    return None if rel.startswith("..") else rel.split(os.sep)[0]

bad = False
for folder, _, files in os.walk(root):
    for name in sorted(files):
        if not name.endswith(sources):
            continue
        path = os.path.join(folder, name)
        here = layer(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                # As the compiler looks: beside the file for quotes, then from the source root.
                tries = ([os.path.join(folder, target)] if kind == '"' else []) + [
                    os.path.join(root, target)]
                found = next((os.path.realpath(t) for t in tries if os.path.isfile(t)), None)
                to = layer(found) if found else None
                if found is None:
                    # Not there: judged by the folder it names, when that is one of ours.
                    guess = (os.path.join(folder, target)
                             if kind == '"' and target.startswith(".") else os.path.join(root, target))
                    to = layer(os.path.normpath(guess)) if "/" in target else None
                    to = to if to in rank else None
                if to is None or to == here or os.path.dirname(path) == root:
                    continue
                if here not in rank or to not in rank or rank[to] >= rank[here]:
                    print(f"layering: {os.path.relpath(path, root)}:{number}:{line.rstrip()}")
                    bad = True
sys.exit(1 if bad else 0)
PY
