#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmark and the library at -O2, the optimisation level that
# Debian's build flags give the packaged library (its hardening flags, such
# as the stack protector and bindnow, are left out here), runs every
# measurement 20 times for at least 0.05 s each and prints the table of
# docs/benchmark.md: the floors' median times and each operation's ratio to
# the floor of the same work. The repetitions of the measurements of one
# process are interleaved in random order, so that a slow spell of the
# machine spreads over all of them instead of skewing one.
#
# Lookups of missing names write a console line each, which Ignition
# Common also appends to its log file under $HOME. They run in processes
# of their own, so that their disk traffic does not disturb the other
# measurements, and the console's home is a scratch folder removed
# afterwards, so that no log file is left behind. The raw CSV reports are
# kept in build/bench/. Extra arguments go to every run of the benchmark
# program, for example
#   bash bench/ratios.sh --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DECMSINGLETON_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "${build}" -j 2 --target ECMSingleton_BENCH >/dev/null

home=$(mktemp -d)
trap 'rm -rf "${home}"' EXIT
mkdir "${home}/.ignition"

# run REPORT FILTER [ARGS...]: the measurements whose names match FILTER.
run() {
  local report=$1 filter=$2
  shift 2
  HOME=${home} "${build}/bench/ECMSingleton_BENCH" \
    --benchmark_filter="${filter}" \
    --benchmark_repetitions=20 --benchmark_min_time=0.05 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" \
    >"${build}/${report}"
}

# One pair of processes per number of worlds, each filling the maps once:
# where their nodes land in memory changes the time of a walk over 100 000
# of them by up to twice, and a process that refilled them between
# repetitions would give each measurement a layout of its own.
for worlds in 1 1000 100000; do
  run "report-${worlds}-stored.csv" "^[^/]+(/stored)?/worlds:${worlds}\$" "$@"
  run "report-${worlds}-missing.csv" "/missing/worlds:${worlds}\$" "$@"
done
cat "${build}"/report-*-stored.csv "${build}"/report-*-missing.csv \
  | awk -f bench/ratios.awk
