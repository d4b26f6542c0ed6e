#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that build (test.sh, gazebo5/build.sh, demo.sh,
# abi-check.sh) and by its test: how many jobs a build runs.
#
#   build_jobs [MEMINFO CGROUPS SELF]
#       prints CMAKE_BUILD_PARALLEL_LEVEL when it is set, else the number
#       of cores this process may use (nproc), but no more than one job per
#       1.5 GiB of available memory, and at least one.
#   available_memory [MEMINFO CGROUPS SELF]
#       prints the available memory in bytes: the system's MemAvailable,
#       or less when a memory cgroup of the process, its own or one above
#       it, has less left below its limit (its use less its reclaimable
#       file cache).
#
# The simulator's largest sources take up to 1.2 GB each to compile: a job
# per core on a machine with many cores and less memory, or in a container
# with a memory limit, gets the compiler killed. MEMINFO, CGROUPS (where
# the cgroup file systems are mounted) and SELF (the process's cgroups)
# default to /proc/meminfo, /sys/fs/cgroup and /proc/self/cgroup.

build_jobs() {
  local cores jobs
  if [[ ${CMAKE_BUILD_PARALLEL_LEVEL:-} =~ ^[1-9][0-9]*$ ]]; then
    echo "${CMAKE_BUILD_PARALLEL_LEVEL}"
    return
  fi
  cores=$(nproc)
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
# (none), or a cgroup folder the process cannot see, changes nothing.
cgroup_memory_left() {
  local available=$1 mount=$2 dir=$2${3%/} limit usage inactive left
  while :; do
    if [ -r "${dir}/$4" ] && [ -r "${dir}/$5" ]; then
      limit=$(<"${dir}/$4")
      if [[ ${limit} =~ ^[0-9]+$ ]]; then
        usage=$(<"${dir}/$5")
        inactive=$(awk -v key="$6" '$1 == key { print $2 }' \
          "${dir}/memory.stat" 2>/dev/null || true)
        left=$((limit - usage + ${inactive:-0}))
        if [ "${left}" -lt "${available}" ]; then
          available=$((left > 0 ? left : 0))
        fi
      fi
    fi
    if [ "${dir}" = "${mount}" ] || [ "${dir#"${mount}"/}" = "${dir}" ]; then
      break
    fi
    dir=${dir%/*}
  done
  echo "${available}"
}
