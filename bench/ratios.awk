# SPDX-License-Identifier: Apache-2.0
# Turns the CSV report of ECMSingleton_BENCH (--benchmark_format=csv, with
# or without repetitions) into the table of docs/benchmark.md, in Markdown:
# for each group of like work, its floor's median time, then each registry
# operation's median divided by that floor's at the same number of worlds.
# The lookups of missing names that write a console line are shown in
# microseconds instead: nearly all of their time is the console's. A last
# line gives the largest spread (stddev/mean) over the repetitions.
#
# Benchmark names look like "getECM/stored/worlds:1000" and, with
# repetitions, end in "_mean", "_median", "_stddev" or "_cv"; times are
# processor times.
#
#   awk -f bench/ratios.awk report.csv...
BEGIN {
  FS = ","
  rows = 0
  # row(measurement, label, kind, floor): kind "ns" prints the median in
  # ns, "world" in ns per stored world, "us" in µs, "ratio" the median over
  # the median of the floor at the same size.
  row("floor/stored", "floor: lock, find a stored name, ns", "ns")
  row("hasWorld/stored", "`hasWorld`, stored", "ratio", "floor/stored")
  row("valid/stored", "`valid`, stored", "ratio", "floor/stored")
  row("getECM/stored", "`getECM`, stored", "ratio", "floor/stored")
  row("getEventManager/stored", "`getEventManager`, stored", "ratio", "floor/stored")
  row("floor/missing", "floor: lock, find a missing name, ns", "ns")
  row("hasWorld/missing", "`hasWorld`, missing", "ratio", "floor/missing")
  row("valid/missing", "`valid`, missing (a debug line), µs", "us")
  row("getECM/missing", "`getECM`, missing (an error line), µs", "us")
  row("getEventManager/missing", "`getEventManager`, missing (an error line), µs", "us")
  row("floorStoreClean", "floor: lock, insert; lock, erase, ns", "ns")
  row("storePtrs+clean", "`storePtrs` + `clean`", "ratio", "floorStoreClean")
  row("floorNames", "floor: lock, copy every key, ns per world", "world")
  row("worldNames", "`worldNames`", "ratio", "floorNames")
  split("1 1000 100000", size, " ")
}

function row(name, label, kind, floor) {
  order[++rows] = name
  labelOf[name] = label
  kindOf[name] = kind
  floorOf[name] = floor
}

# Time of a CSV line in nanoseconds, by its time unit.
function nanoseconds(value, unit) {
  if (unit == "us") return value * 1e3
  if (unit == "ms") return value * 1e6
  if (unit == "s") return value * 1e9
  return value
}

$1 ~ /^"/ && $9 != "true" {
  name = $1
  gsub(/"/, "", name)
  stat = "median"
  if (match(name, /_(mean|median|stddev|cv)$/)) {
    stat = substr(name, RSTART + 1)
    name = substr(name, 1, RSTART - 1)
  }
  if (!match(name, /\/worlds:[0-9]+$/)) next
  worlds = substr(name, RSTART + 8)
  name = substr(name, 1, RSTART - 1)
  found = 1
  if (stat != "cv") time[name, worlds, stat] = nanoseconds($4, $5)
}

function median(name, worlds) {
  return time[name, worlds, "median"]
}

function cell(name, worlds,    kind, floor) {
  if (!((name, worlds, "median") in time)) return "-"
  kind = kindOf[name]
  if (kind == "us") return sprintf("%.1f", median(name, worlds) / 1e3)
  if (kind == "world") return number(median(name, worlds) / worlds)
  if (kind == "ns") return number(median(name, worlds))
  floor = floorOf[name]
  if (!((floor, worlds, "median") in time)) return "-"
  return sprintf("%.2f", median(name, worlds) / median(floor, worlds))
}

# Three significant digits at most, as in the table.
function number(value) {
  return sprintf(value < 100 ? "%.1f" : "%.0f", value)
}

END {
  if (!found) {
    print "no benchmark results in the input" > "/dev/stderr"
    exit 1
  }
  print "| Median, or ratio to the floor above | 1 world | 1 000 worlds | 100 000 worlds |"
  print "|---|---:|---:|---:|"
  for (r = 1; r <= rows; ++r) {
    line = "| " labelOf[order[r]]
    for (s = 1; s <= 3; ++s) line = line " | " cell(order[r], size[s])
    print line " |"
  }
  for (r = 1; r <= rows; ++r)
    for (s = 1; s <= 3; ++s) {
      name = order[r]
      if (time[name, size[s], "mean"] > 0 && \
          time[name, size[s], "stddev"] / time[name, size[s], "mean"] > worst) {
        worst = time[name, size[s], "stddev"] / time[name, size[s], "mean"]
        worstAt = name " at " size[s] (size[s] == 1 ? " world" : " worlds")
      }
    }
  if (worst > 0)
    printf "\nLargest stddev/mean over the repetitions: %.0f %% (%s)\n", 100 * worst, worstAt
}
