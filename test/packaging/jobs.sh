#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# jobs.sh JOBS_SCRIPT SCRATCH: the job count of the builds (JOBS_SCRIPT,
# scripts/jobs.sh) on fake machines under SCRATCH: their cores (nproc's,
# set through OMP_NUM_THREADS), their available memory and their memory
# cgroups, of either kind, the process's own or one above it. One job per
# 1.5 GiB of the least memory left, no more than the cores, at least one;
# CMAKE_BUILD_PARALLEL_LEVEL wins when it is a count.
set -euo pipefail
# shellcheck disable=SC1090 # the script under test
source "$1"
scratch=$(realpath -m "$2")
mib=$((1024 * 1024))

failures=0
# A cgroup is KIND:PATH:LIMIT:USAGE:INACTIVE in MiB, LIMIT "max" for none;
# KIND v1, v2 (mounted at the top) or unified (v2 beside v1 ones). Several,
# separated by commas, are the process's own (the last) and those above it.
# Each case: NAME LEVEL CORES AVAILABLE CGROUPS EXPECTED, "-" for none.
while read -r name level cores available cgroups expected; do
  machine=${scratch}/${name}
  rm -rf "${machine}"
  mkdir -p "${machine}/cgroups"
  printf 'MemTotal: %d kB\nMemAvailable: %d kB\n' $((available * 4096)) \
    $((available * 1024)) >"${machine}/meminfo"
  self=/
  list=()
  if [ "${cgroups}" != - ]; then
    IFS=, read -ra list <<<"${cgroups}"
  fi
  for cgroup in "${list[@]}"; do
    IFS=: read -r kind path limit usage inactive <<<"${cgroup}"
    case ${kind} in
      v1) dir=${machine}/cgroups/memory${path} limit_file=memory.limit_in_bytes
        usage_file=memory.usage_in_bytes stat_key=total_inactive_file ;;
      v2) dir=${machine}/cgroups${path} limit_file=memory.max
        usage_file=memory.current stat_key=inactive_file ;;
      unified) dir=${machine}/cgroups/unified${path} limit_file=memory.max
        usage_file=memory.current stat_key=inactive_file ;;
    esac
    mkdir -p "${dir}"
    if [ "${limit}" = max ]; then
      echo max >"${dir}/${limit_file}"
    else
      echo $((limit * mib)) >"${dir}/${limit_file}"
    fi
    echo $((usage * mib)) >"${dir}/${usage_file}"
    printf 'cache 1\n%s %d\n' "${stat_key}" $((inactive * mib)) \
      >"${dir}/memory.stat"
    self_kind=${kind}
    self=${path}
  done
  case ${self_kind:-v2} in
    v1) printf '4:memory:%s\n3:cpu,cpuacct:/\n0::/\n' "${self}" ;;
    *) printf '0::%s\n' "${self}" ;;
  esac >"${machine}/self"
  unset self_kind
  got=$(
    if [ "${level}" = - ]; then
      unset CMAKE_BUILD_PARALLEL_LEVEL
    else
      export CMAKE_BUILD_PARALLEL_LEVEL=${level}
    fi
    OMP_NUM_THREADS=${cores} build_jobs "${machine}/meminfo" \
      "${machine}/cgroups" "${machine}/self"
  )
  if [ "${got}" != "${expected}" ]; then
    echo "FAIL: ${name}: ${got} jobs, not ${expected}" >&2
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
memory-bound - 16 8192 - 5
core-bound - 4 65536 - 4
little-memory - 16 1000 - 1
v1-limit - 16 65536 v1:/box:4096:1024:512 2
v1-no-limit - 16 8192 v1:/box:8796093022207:1024:0 5
v2-limit - 16 65536 v2:/box:6144:0:0 4
v2-max - 16 8192 v2:/box:max:2048:0 5
v2-limit-above - 16 65536 v2:/a:3072:0:0,v2:/a/b:max:0:0 2
v2-limit-below-memory - 16 3072 v2:/box:65536:0:0 2
unified-limit - 16 65536 unified:/box:3072:0:0 2
over-limit - 16 65536 v2:/box:1024:2048:0 1
level-set 3 16 1000 - 3
level-set-above-cores 32 4 1000 - 32
level-not-a-count abc 16 8192 - 5
level-zero 0 16 8192 - 5
EOF_CASES

if [ "${failures}" -ne 0 ]; then
  echo "${failures} case(s) failed" >&2
  exit 1
fi
echo "every case passed"
