#!/usr/bin/env bash
# The project's one entry point: installs what is missing, builds, then runs the demo, the tests
# or the benchmarks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${RUNGSMITH_BUILD:-$here/build}

usage() { echo "usage: $0 run|test|bench|build|tidy|package|screenshots|fuzz [SECONDS]|test-asan" >&2; exit 2; }
[ $# -ge 1 ] || usage

build_all() {
  "$here/scripts/install-deps.sh"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
}

case "$1" in
  build) build_all ;;
  run) "$here/scripts/run-demo.sh" --check-display && build_all && exec "$here/scripts/run-demo.sh" "$build" ;;
  test) build_all; cd "$build"; exec ctest --output-on-failure -j"$(nproc)" ;;
  bench) build_all; exec "$here/scripts/bench.sh" "$build" ;;
  # clang-tidy over src/ and tools/ with .clang-tidy's checks; a finding fails.
  tidy) build_all; exec cmake --build "$build" --target tidy ;;
  screenshots) build_all; exec "$here/tests/run-isolated.sh" --xvfb "$here/scripts/screenshots.sh" "$build" "$here/docs" ;;
  # The .deb in the build folder, then checked unpacked and started under a private X server.
  package) build_all; (cd "$build" && cpack) && exec "$here/tests/run-isolated.sh" --xvfb "$here/scripts/check-package.sh" "$build" ;;
  fuzz) shift; exec "$here/scripts/fuzz.sh" "$@" ;;
  test-asan) exec "$here/scripts/test-asan.sh" ;;
  *) usage ;;
esac
