#!/usr/bin/env bash
# Builds the benchmark with optimisation (-O2, as the library ships), runs
# every measurement 20 times for at least 0.05 s each and prints the median
# times and their ratios to the floor. The repetitions of all measurements
# are interleaved in random order, so that a slow spell of the machine
# spreads over all of them instead of skewing one; many short repetitions
# also refill the maps often, so that the medians do not hang on one
# memory layout. The raw CSV report is kept in build/bench/report.csv.
# Extra arguments go to the benchmark program, for example
#   bash bench/ratios.sh --benchmark_filter=floor
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DBUILD_TESTING=OFF \
  -DECMSINGLETON_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "${build}" -j 2 --target ECMSingleton_BENCH >/dev/null

"${build}/bench/ECMSingleton_BENCH" \
  --benchmark_repetitions=20 --benchmark_min_time=0.05 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" \
  >"${build}/report.csv"
awk -f bench/ratios.awk "${build}/report.csv"
