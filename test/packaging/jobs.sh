#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# jobs.sh JOBS_SCRIPT SCRATCH: the job count of the builds (JOBS_SCRIPT,
# scripts/jobs.sh) on fake machines under SCRATCH: their cores (nproc's,
# set through OMP_NUM_THREADS), their available memory, their memory
# cgroups and CPU quotas, of either kind, the process's own or one above
# it. One job per 1.5 GiB of the least memory left, no more than the cores
# and the quotas allow, at least one; CMAKE_BUILD_PARALLEL_LEVEL wins when
# it is a count up to the cap, and is an error naming it otherwise.
set -euo pipefail
# shellcheck disable=SC1090 # the script under test
source "$1"
scratch=$(realpath -m "$2")
mib=$((1024 * 1024))

# fake_cgroup MACHINE KIND:PATH:FIELDS...: writes one cgroup's files.
# Memory: v1, v2 (mounted at the top) or unified (v2 beside v1 ones), with
# LIMIT:USAGE:INACTIVE in MiB, LIMIT "max" for none or a count of bytes
# ending in B. CPU quota: cpu-v1 or cpu-v2, with QUOTA:PERIOD in
# microseconds, as the kernel writes them ("-1" and "max" for none). Sets
# the process's cgroup of its kind (v1 and v1 ones, or v2 ones).
fake_cgroup() {
  local machine=$1 kind path limit usage inactive dir
  IFS=: read -r kind path limit usage inactive <<<"$2"
  case ${kind} in
    v1) dir=${machine}/cgroups/memory${path} ;;
    v2 | cpu-v2) dir=${machine}/cgroups${path} ;;
    unified) dir=${machine}/cgroups/unified${path} ;;
    cpu-v1) dir=${machine}/cgroups/cpu,cpuacct${path} ;;
  esac
  mkdir -p "${dir}"
  case ${kind} in
    cpu-v1)
      echo "${limit}" >"${dir}/cpu.cfs_quota_us"
      echo "${usage}" >"${dir}/cpu.cfs_period_us"
      v1_cpu=${path}
      return
      ;;
    cpu-v2)
      echo "${limit} ${usage}" >"${dir}/cpu.max"
      v2=${path}
      return
      ;;
  esac
  if [ "${limit}" = max ]; then
    limit=max
  elif [[ ${limit} == *B ]]; then
    limit=${limit%B}
  else
    limit=$((limit * mib))
  fi
  case ${kind} in
    v1)
      echo "${limit}" >"${dir}/memory.limit_in_bytes"
      echo $((usage * mib)) >"${dir}/memory.usage_in_bytes"
      printf 'cache 1\ntotal_inactive_file %d\n' $((inactive * mib)) \
        >"${dir}/memory.stat"
      v1_memory=${path}
      ;;
    *)
      echo "${limit}" >"${dir}/memory.max"
      echo $((usage * mib)) >"${dir}/memory.current"
      printf 'cache 1\ninactive_file %d\n' $((inactive * mib)) \
        >"${dir}/memory.stat"
      v2=${path}
      ;;
  esac
}

failures=0
# Each case: NAME LEVEL CORES AVAILABLE CGROUPS EXPECTED. LEVEL is
# CMAKE_BUILD_PARALLEL_LEVEL, "-" for unset and "empty" for set empty;
# AVAILABLE in MiB; CGROUPS "-" for none, else cgroups as fake_cgroup takes
# them, separated by commas, those above the process's own first; EXPECTED
# a count, or "error" for an error naming CMAKE_BUILD_PARALLEL_LEVEL.
while read -r name level cores available cgroups expected; do
  machine=${scratch}/${name}
  rm -rf "${machine}"
  mkdir -p "${machine}/cgroups"
  printf 'MemTotal: %d kB\nMemAvailable: %d kB\n' $((available * 4096)) \
    $((available * 1024)) >"${machine}/meminfo"
  v1_memory="" v1_cpu="" v2=/
  list=()
  if [ "${cgroups}" != - ]; then
    IFS=, read -ra list <<<"${cgroups}"
  fi
  for cgroup in "${list[@]}"; do
    fake_cgroup "${machine}" "${cgroup}"
  done
  {
    [ -z "${v1_memory}" ] || echo "4:memory:${v1_memory}"
    [ -z "${v1_cpu}" ] || echo "3:cpu,cpuacct:${v1_cpu}"
    echo "0::${v2}"
  } >"${machine}/self"
  status=0
  got=$(
    case ${level} in
      -) unset CMAKE_BUILD_PARALLEL_LEVEL ;;
      empty) export CMAKE_BUILD_PARALLEL_LEVEL= ;;
      *) export CMAKE_BUILD_PARALLEL_LEVEL=${level} ;;
    esac
    OMP_NUM_THREADS=${cores} build_jobs "${machine}/meminfo" \
      "${machine}/cgroups" "${machine}/self" 2>"${machine}/errors"
  ) || status=$?
  errors=$(<"${machine}/errors")
  if [ "${expected}" = error ]; then
    if [ "${status}" -eq 0 ] \
        || [[ ${errors} != *"CMAKE_BUILD_PARALLEL_LEVEL=${level} is not a job count"* ]]; then
      echo "FAIL: ${name}: ${got:-no count} (status ${status}," \
        "errors '${errors}'), not an error naming the variable" >&2
      failures=$((failures + 1))
    fi
  elif [ "${status}" -ne 0 ] || [ "${got}" != "${expected}" ]; then
    echo "FAIL: ${name}: ${got:-no count} jobs (status ${status}," \
      "errors '${errors}'), not ${expected}" >&2
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
memory-bound - 16 8192 - 5
core-bound - 4 65536 - 4
little-memory - 16 1000 - 1
v1-limit - 16 65536 v1:/box:4096:1024:512 2
v1-no-limit - 16 8192 v1:/box:8796093022207:1024:0 5
v1-unlimited-cache-above-use - 16 8192 v1:/box:9223372036854771712B:1024:2048 5
v1-unlimited-64-bit - 16 8192 v1:/box:18446744073709551615B:1024:0 5
v1-limit-cache-above-use - 16 65536 v1:/box:4096:1024:2048 2
v2-limit - 16 65536 v2:/box:6144:0:0 4
v2-max - 16 8192 v2:/box:max:2048:0 5
v2-limit-above - 16 65536 v2:/a:3072:0:0,v2:/a/b:max:0:0 2
v2-limit-below-memory - 16 3072 v2:/box:65536:0:0 2
unified-limit - 16 65536 unified:/box:3072:0:0 2
over-limit - 16 65536 v2:/box:1024:2048:0 1
cpu-v2-quota - 16 65536 cpu-v2:/box:300000:100000 3
cpu-v2-quota-fraction - 16 65536 cpu-v2:/box:150000:100000 2
cpu-v2-quota-below-one - 16 65536 cpu-v2:/box:50000:100000 1
cpu-v2-no-quota - 16 65536 cpu-v2:/box:max:100000 16
cpu-v2-quota-above - 16 65536 cpu-v2:/a:200000:100000,cpu-v2:/a/b:max:100000 2
cpu-v2-quota-above-cores - 4 65536 cpu-v2:/box:800000:100000 4
cpu-v2-quota-and-memory - 16 3072 cpu-v2:/box:800000:100000 2
cpu-v1-quota - 16 65536 cpu-v1:/box:400000:100000 4
cpu-v1-no-quota - 16 65536 cpu-v1:/box:-1:100000 16
cpu-v1-quota-above - 16 65536 cpu-v1:/a:250000:100000,cpu-v1:/a/b:-1:100000 3
cpu-v1-quota-and-memory-limit - 16 65536 cpu-v1:/box:800000:100000,v1:/box:4096:0:0 2
level-set 3 16 1000 - 3
level-set-above-cores 32 4 1000 - 32
level-leading-zero 08 16 8192 - 8
level-at-cap 1024 16 8192 - 1024
level-empty empty 16 8192 - 5
level-above-cap 1025 16 8192 - error
level-make-blocks 70000 16 8192 - error
level-huge 999999 16 8192 - error
level-overflows 100000000000000000000 16 8192 - error
level-not-a-count abc 16 8192 - error
level-zero 0 16 8192 - error
level-negative -1 16 8192 - error
level-fraction 2.5 16 8192 - error
EOF_CASES

if [ "${failures}" -ne 0 ]; then
  echo "${failures} case(s) failed" >&2
  exit 1
fi
echo "every case passed"
