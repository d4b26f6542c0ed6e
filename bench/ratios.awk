# SPDX-License-Identifier: Apache-2.0
# Turns the CSV report of ECMSingleton_BENCH (--benchmark_format=csv, with
# or without repetitions) into two tables: each measurement's median time
# with its spread, and its ratio to the floor measured at the same number
# of worlds and threads; then the time per stored world of worldNames and
# of floorNames (a bare copy of the floor map's keys under its lock), which
# stays flat where the cost grows linearly with the number of worlds.
#
# Benchmark names look like "getECM/stored/worlds:1000/real_time/threads:2"
# and, with repetitions, end in "_mean", "_median" or "_stddev". Runs with
# two threads use the wall-clock time, the others the processor time.
#
#   awk -f bench/ratios.awk report.csv
BEGIN {
  FS = ","
  rows = 0
  sizes = 0
  # Rows are printed in this order of operations, whatever order the
  # (interleaved) runs came in: the floor, then the registry's operations.
  split("floor hasWorld valid getECM getEventManager storePtrs+clean worldNames floorNames", order, " ")
  for (i in order) rank[order[i]] = i
}

# Time of a CSV line in nanoseconds, by its time unit.
function nanoseconds(value, unit) {
  if (unit == "us") return value * 1e3
  if (unit == "ms") return value * 1e6
  if (unit == "s") return value * 1e9
  return value
}

# Add an element to a list kept as list[1..count], once.
function remember(list, seen, count, value) {
  if (!(value in seen)) {
    seen[value] = 1
    list[++count] = value
  }
  return count
}

$1 ~ /^"/ && $9 != "true" {
  name = $1
  gsub(/"/, "", name)

  stat = "median"
  if (match(name, /_(mean|median|stddev|cv)$/)) {
    stat = substr(name, RSTART + 1)
    name = substr(name, 1, RSTART - 1)
  }
  if (stat == "cv") next

  n = split(name, part, "/")
  op = ""
  size = ""
  threads = 1
  for (i = 1; i <= n; ++i) {
    if (part[i] ~ /^worlds:/) size = substr(part[i], 8)
    else if (part[i] ~ /^threads:/) threads = substr(part[i], 9)
    else if (part[i] != "real_time" && size == "") op = op (op == "" ? "" : " ") part[i]
  }
  if (size == "") next

  row = op (threads > 1 ? ", " threads " threads" : "")
  if (!(row in rowSeen)) {
    # Sort key: stored-name and other one-thread rows, then threaded rows,
    # then missing names; within a group, the operation's rank.
    first = part[1]
    group = threads > 1 ? 2 : (op ~ / missing$/ ? 3 : 1)
    rowKey[row] = sprintf("%d %02d %s", group, first in rank ? rank[first] : 99, row)
  }
  rows = remember(rowList, rowSeen, rows, row)
  sizes = remember(sizeList, sizeSeen, sizes, size)
  floorOf[row] = "floor" (threads > 1 ? ", " threads " threads" : "")
  time[row, size, stat] = nanoseconds(threads > 1 ? $3 : $4, $5)
}

# Median and spread of one measurement, as "12.3 ±4%".
function cell(row, size,    median, spread) {
  if (!((row, size, "median") in time)) return "-"
  median = time[row, size, "median"]
  spread = ""
  if ((row, size, "stddev") in time && time[row, size, "mean"] > 0)
    spread = sprintf(" (%.0f%%)", 100 * time[row, size, "stddev"] / time[row, size, "mean"])
  return sprintf(median < 100 ? "%.1f%s" : "%.0f%s", median, spread)
}

# Ratio of one measurement to its floor.
function ratio(row, size,    base) {
  base = floorOf[row]
  if (!((row, size, "median") in time) || !((base, size, "median") in time))
    return "-"
  return sprintf("%.2f", time[row, size, "median"] / time[base, size, "median"])
}

# One row of a measurement's median time divided by the number of worlds.
function perWorld(row,    s) {
  printf "%-32s", row
  for (s = 1; s <= sizes; ++s) {
    if ((row, sizeList[s], "median") in time)
      printf " %16.1f", time[row, sizeList[s], "median"] / sizeList[s]
    else
      printf " %16s", "-"
  }
  printf "\n"
}

function header(title,    s) {
  printf "\n%s\n%-32s", title, "measurement"
  for (s = 1; s <= sizes; ++s)
    printf " %16s", sizeList[s] (sizeList[s] == 1 ? " world" : " worlds")
  printf "\n"
}

END {
  if (rows == 0) {
    print "no benchmark results in the input" > "/dev/stderr"
    exit 1
  }
  # Sizes in increasing order, rows by their sort key.
  for (i = 2; i <= sizes; ++i)
    for (j = i; j > 1 && sizeList[j - 1] + 0 > sizeList[j] + 0; --j) {
      t = sizeList[j]; sizeList[j] = sizeList[j - 1]; sizeList[j - 1] = t
    }
  for (i = 2; i <= rows; ++i)
    for (j = i; j > 1 && rowKey[rowList[j - 1]] > rowKey[rowList[j]]; --j) {
      t = rowList[j]; rowList[j] = rowList[j - 1]; rowList[j - 1] = t
    }

  header("Median time per call in ns (stddev/mean over the repetitions)")
  for (r = 1; r <= rows; ++r) {
    printf "%-32s", rowList[r]
    for (s = 1; s <= sizes; ++s) printf " %16s", cell(rowList[r], sizeList[s])
    printf "\n"
  }

  header("Ratio to the floor at the same number of worlds and threads")
  for (r = 1; r <= rows; ++r) {
    if (rowList[r] ~ /^floor/) continue
    printf "%-32s", rowList[r]
    for (s = 1; s <= sizes; ++s) printf " %16s", ratio(rowList[r], sizeList[s])
    printf "\n"
  }

  header("Time per stored world in ns, and worldNames to its own floor")
  perWorld("worldNames")
  perWorld("floorNames")
  printf "%-32s", "worldNames / floorNames"
  for (s = 1; s <= sizes; ++s) {
    if (("worldNames", sizeList[s], "median") in time && ("floorNames", sizeList[s], "median") in time)
      printf " %16.2f", time["worldNames", sizeList[s], "median"] / time["floorNames", sizeList[s], "median"]
    else
      printf " %16s", "-"
  }
  printf "\n"
}
