#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers in their own folder and
# runs the whole test suite there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${RUNGSMITH_ASAN_BUILD:-$here/build-asan}
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_MODULE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build "$build" -j"$(nproc)"

# Libraries stay loaded to the end, so a leak report can name the library of every frame; Qt
# unloads its plugins and the web view module at exit, before the leak check.
printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' >"$build/keep-modules.c"
cc -shared -fPIC "$build/keep-modules.c" -o "$build/keep-modules.so"
export LD_PRELOAD=$build/keep-modules.so

# The web engine's own libraries free with a size the allocation never had, and leak; none of it
# is this project's code. The runtime's __tls_get_addr hook takes a thread block that happens to
# start 16 bytes into a page for a header old C libraries had, and reads a range from it that
# crashes the leak checker's tracer at exit: the hook stays off.
export ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=1:verify_asan_link_order=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
# A test that hangs under the sanitizers ends at 15 minutes, so the lane keeps CI within its time.
exec ctest --output-on-failure -j"$(nproc)" --timeout 900
