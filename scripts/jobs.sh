#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that build (test.sh, gazebo5/build.sh, demo.sh,
# abi-check.sh) and by its test: how many jobs a build runs.
#
#   build_jobs [MEMINFO CGROUPS SELF]
#       prints CMAKE_BUILD_PARALLEL_LEVEL when it is set and not empty,
#       else the number of cores this process may use (nproc, and no more
#       than its cgroups' CPU quotas allow), but no more than one job per
#       1.5 GiB of available memory, and at least one.
#       CMAKE_BUILD_PARALLEL_LEVEL must be a whole number from 1 to
#       max_build_jobs; anything else is an error, which names the
#       variable and fails the call.
#   available_memory [MEMINFO CGROUPS SELF]
#       prints the available memory in bytes: the system's MemAvailable,
#       or less when a memory cgroup of the process, its own or one above
#       it, has less left below its limit (its use less its reclaimable
#       file cache).
#   cpu_quota_cores CORES [CGROUPS SELF]
#       prints CORES, or fewer when a CPU quota of a cgroup of the process,
#       its own or one above it, allows less: the quota's share of its
#       period, rounded up.
#
# The simulator's largest sources take up to 1.2 GB each to compile: a job
# per core on a machine with many cores and less memory, or in a container
# with a memory limit, gets the compiler killed. MEMINFO, CGROUPS (where
# the cgroup file systems are mounted) and SELF (the process's cgroups)
# default to /proc/meminfo, /sys/fs/cgroup and /proc/self/cgroup.

# The most jobs a build may be asked for: GNU make hands its jobs out
# through a pipe, which holds 65536 of them, and blocks for good on more.
max_build_jobs=1024

build_jobs() {
  local level=${CMAKE_BUILD_PARALLEL_LEVEL:-} cores jobs
  if [ -n "${level}" ]; then
    # Leading zeros are read as decimal, as CMake and make read them; more
    # than four digits left is over the cap, and not read at all, so that
    # no count overflows the shell's arithmetic.
    if [[ ${level} =~ ^0*([1-9][0-9]{0,3})$ ]] \
        && [ "${BASH_REMATCH[1]}" -le "${max_build_jobs}" ]; then
      echo "${BASH_REMATCH[1]}"
      return
    fi
    echo "CMAKE_BUILD_PARALLEL_LEVEL=${level} is not a job count: set it" \
      "to a whole number from 1 to ${max_build_jobs}, or unset it to" \
      "run as many jobs as the cores and the memory allow" >&2
    return 1
  fi
  cores=$(cpu_quota_cores "$(nproc)" "${2:-/sys/fs/cgroup}" \
    "${3:-/proc/self/cgroup}")
  jobs=$(($(available_memory "$@") / (1536 * 1024 * 1024)))
  if [ "${jobs}" -gt "${cores}" ]; then
    jobs=${cores}
  fi
  if [ "${jobs}" -lt 1 ]; then
    jobs=1
  fi
  echo "${jobs}"
}

available_memory() {
  local meminfo=${1:-/proc/meminfo} cgroups=${2:-/sys/fs/cgroup}
  local self=${3:-/proc/self/cgroup} available hierarchy controllers path
  available=$(awk '$1 == "MemAvailable:" { printf "%.0f", $2 * 1024 }' \
    "${meminfo}")
  # One line per hierarchy, "ID:CONTROLLERS:PATH"; the unified one (ID 0,
  # no controllers) is mounted at CGROUPS or, beside the others, at
  # CGROUPS/unified.
  while IFS=: read -r hierarchy controllers path; do
    if [ "${hierarchy}" = 0 ] && [ -z "${controllers}" ]; then
      available=$(cgroup_memory_left "${available}" "${cgroups}" "${path}" \
        memory.max memory.current inactive_file)
      available=$(cgroup_memory_left "${available}" "${cgroups}/unified" \
        "${path}" memory.max memory.current inactive_file)
    elif [[ ,${controllers}, == *,memory,* ]]; then
      available=$(cgroup_memory_left "${available}" "${cgroups}/memory" \
        "${path}" memory.limit_in_bytes memory.usage_in_bytes \
        total_inactive_file)
    fi
  done <"${self}"
  echo "${available}"
}

# cgroup_memory_left AVAILABLE MOUNT PATH LIMIT USAGE INACTIVE: AVAILABLE,
# or less when the cgroup at MOUNT/PATH or one above it up to MOUNT has
# less left below its limit: the files LIMIT and USAGE, and the key
# INACTIVE of memory.stat, its reclaimable file cache. A limit of "max"
# (none, in cgroup v2), or of 19 digits or more (none, in cgroup v1, which
# writes 2^63 less a page, or 2^64 - 1 on older kernels), or a cgroup
# folder the process cannot see, changes nothing.
cgroup_memory_left() {
  local available=$1 mount=$2 dir=$2${3%/} limit usage inactive used
  while :; do
    if [ -r "${dir}/$4" ] && [ -r "${dir}/$5" ]; then
      limit=$(<"${dir}/$4")
      if [[ ${limit} =~ ^[0-9]{1,18}$ ]]; then
        usage=$(<"${dir}/$5")
        inactive=$(awk -v key="$6" '$1 == key { print $2 }' \
          "${dir}/memory.stat" 2>/dev/null || true)
        # The two are read at different times: the cache may exceed the
        # use, which then counts as none.
        used=$((usage - ${inactive:-0}))
        used=$((used > 0 ? used : 0))
        if [ $((limit - used)) -lt "${available}" ]; then
          available=$((limit > used ? limit - used : 0))
        fi
      fi
    fi
    cgroup_parent || break
  done
  echo "${available}"
}

# cpu_quota_cores CORES CGROUPS SELF: see above. cgroup v2 writes the quota
# and the period to cpu.max ("max" for none), v1 to cpu.cfs_quota_us (-1
# for none) and cpu.cfs_period_us, in the hierarchy of the cpu controller,
# mounted at CGROUPS/CONTROLLERS (cpu,cpuacct, say).
cpu_quota_cores() {
  local cores=$1 cgroups=$2 self=$3 hierarchy controllers path
  while IFS=: read -r hierarchy controllers path; do
    if [ "${hierarchy}" = 0 ] && [ -z "${controllers}" ]; then
      cores=$(cgroup_cpu_limit "${cores}" "${cgroups}" "${path}")
      cores=$(cgroup_cpu_limit "${cores}" "${cgroups}/unified" "${path}")
    elif [[ ,${controllers}, == *,cpu,* ]]; then
      cores=$(cgroup_cpu_limit "${cores}" "${cgroups}/${controllers}" \
        "${path}")
    fi
  done <"${self}"
  echo "${cores}"
}

# cgroup_cpu_limit CORES MOUNT PATH: CORES, or fewer when the cgroup at
# MOUNT/PATH or one above it up to MOUNT has a CPU quota that allows less.
cgroup_cpu_limit() {
  local cores=$1 mount=$2 dir=$2${3%/} quota period allowed
  while :; do
    quota="" period=""
    if [ -r "${dir}/cpu.max" ]; then
      read -r quota period <"${dir}/cpu.max" || true
    elif [ -r "${dir}/cpu.cfs_quota_us" ] \
        && [ -r "${dir}/cpu.cfs_period_us" ]; then
      quota=$(<"${dir}/cpu.cfs_quota_us")
      period=$(<"${dir}/cpu.cfs_period_us")
    fi
    if [[ ${quota} =~ ^[1-9][0-9]{0,17}$ && ${period} =~ ^[1-9][0-9]{0,17}$ ]]
    then
      allowed=$(((quota + period - 1) / period))
      if [ "${allowed}" -lt "${cores}" ]; then
        cores=${allowed}
      fi
    fi
    cgroup_parent || break
  done
  echo "${cores}"
}

# cgroup_parent: moves the caller's DIR to its parent folder, failing once
# DIR is the caller's MOUNT or outside it.
cgroup_parent() {
  if [ "${dir}" = "${mount}" ] || [ "${dir#"${mount}"/}" = "${dir}" ]; then
    return 1
  fi
  dir=${dir%/*}
}
