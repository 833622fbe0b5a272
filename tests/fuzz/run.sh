#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# FUZZ_SECONDS seconds (default 60), starting from its committed seeds
# (tests/fuzz/seeds/<target>/) and a corpus kept in build-fuzz/corpus/.
# Each target's own output goes to build-fuzz/logs/<target>.log; the
# screen gets one line a target and, last, one line for the whole run:
# the targets run, the seconds each, the findings.
# An input that crashes a target is left in build-fuzz/findings/<target>/;
# once the fault is fixed it belongs with the seeds as a regression case.
# Ends with a non-zero status when any target found something.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
jobs="$(nproc 2>/dev/null || echo 2)"

# target and the longest input worth trying (a document must be able to
# reach the loaders' limits of 10,000 lines and 9,998 display lines).
targets=("input_decoder 4096" "load_document 24000" "preferences 4096" "charset 4096" "piped_document 4096" "load_document_22 24000" "scan_document 8192"
  "wrapping_index 24000" "search_lines 8192" "directory_list 8192")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEXIVANT_FUZZ=ON -DLEXIVANT_TESTS=OFF -DLEXIVANT_SANITIZE=OFF >/dev/null
names=()
for entry in "${targets[@]}"; do
  names+=("fuzz_${entry%% *}")
done
logs="$build/logs"
mkdir -p "$logs"
echo "building the fuzz targets in $build"
if ! cmake --build "$build" -j "$jobs" --target "${names[@]}" >"$logs/build.log" 2>&1; then
  cat "$logs/build.log" >&2
  exit 1
fi

status=0
found=()
for entry in "${targets[@]}"; do
  target="${entry%% *}"
  max_len="${entry##* }"
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$logs/$target.log"
  mkdir -p "$corpus" "$findings"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$root/tests/fuzz/seeds/$target" \
      >"$log" 2>&1; then
    outcome="no finding"
  else
    outcome="FOUND an input that fails, in $findings/ (see $log)"
    found+=("fuzz_$target")
    status=1
  fi
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz_$target: ${inputs:-no} inputs in ${seconds} s, $outcome"
done
if [ ${#found[@]} -eq 0 ]; then
  echo "fuzz: ${#targets[@]} targets run for ${seconds} s each, no findings"
else
  echo "fuzz: ${#targets[@]} targets run for ${seconds} s each, ${#found[@]} with findings: ${found[*]}"
fi
exit "$status"
