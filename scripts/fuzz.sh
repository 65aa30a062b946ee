#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour sanitizers
# in their own folder, then runs each for SECONDS (default 60) from the committed seeds.
# Fails on any finding; the input that found it is kept in BUILD/findings/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${RUNGSMITH_FUZZ_BUILD:-$here/build-fuzz}
targets=(fuzz_loginreply fuzz_pageaddresses fuzz_sites fuzz_twips fuzz_credentialfiles
  fuzz_downloadname fuzz_pageorigin)

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNGSMITH_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/findings"
status=0
printf '%-22s %12s %8s %s\n' target executions cov result
for t in "${targets[@]}"; do
  # New inputs grow the working copy; the committed seeds stay as they are.
  mkdir -p "$build/corpus/$t"
  log="$build/$t.log"
  result=ok
  dict=()
  [ -f "$here/fuzz/$t.dict" ] && dict=(-dict="$here/fuzz/$t.dict")
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$here/fuzz/corpus/$t" >"$log" 2>&1 \
    || { result="FOUND (see $log)"; status=1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
  printf '%-22s %12s %8s %s\n' "$t" "${runs:-?}" "${cov:-?}" "$result"
  [ "$result" = ok ] || tail -n 40 "$log"
done
exit $status
