#!/usr/bin/env bash
# make bench: a release build of its own (build-release, linked as the
# default build is), then the in-process benchmarks and every program
# side by side with less in one pseudo-terminal, printed as one table
# (bench/pty_bench.py), whose status is this script's: 1 when a figure
# falls short (a byte count above bench/baseline.txt, a timing or memory
# figure that misses its ratio). Arguments go to the driver, e.g.
# bash bench/run.sh --runs 3 --idle 2, or --take-baseline to take the
# run's byte counts into bench/baseline.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-release
jobs=$(nproc 2>/dev/null || echo 2)
less_path=$(command -v less || true)
if [ -z "$less_path" ]; then
    echo "bench: less is not installed (scripts/install-deps.sh bench installs it)" >&2
    exit 1
fi

echo "building $build (Release)..." >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLEXIVANT_BENCH=ON -DLEXIVANT_TESTS=OFF >/dev/null
# The full reader first, then its editions.
programs=(lexivant lexivant-util tomely-util)
if ! log=$(cmake --build "$build" -j "$jobs" --target "${programs[@]}" lexivant_bench first_page_yardstick 2>&1); then
    printf '%s\n' "$log" >&2
    exit 1
fi

# most is measured beside less when it is installed.
peers=(--yardstick "$build/bench/first_page_yardstick")
most_path=$(command -v most || true)
[ -n "$most_path" ] && peers+=(--most "$most_path")

exec python3 bench/pty_bench.py "${programs[@]/#/$build/}" --less "$less_path" "${peers[@]}" \
    --micro "$build/bench/lexivant_bench" "$@"
